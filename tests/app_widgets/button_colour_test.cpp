// A page's colour for a button's label shows from the first paint, whichever way the page set
// it and whenever the button joined the page.
#include <QImage>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "app/widgets/button.h"
#include "grab.h"
#include "widget_env.h"

namespace {

using widgets::Button;
using widgets::ButtonKind;

using testsupport::pixelsNear;

// Starts from the palette returned for no widget and replaces only the ink, so an override made
// from it differs from that palette in the label colour alone.
core::Ql errorInk() {
  core::Ql danger = core::Ql::of(nullptr);
  danger.ink = QColor::fromRgba(core::kErrorColor);
  return danger;
}

// The factory must place its button in the page's layout before returning: the page lives on the
// test's stack and deletes the button with its other children.
struct ColourCase {
  const char* what;
  // Makes the button inside `page` the way a page does, coloured in the error role.
  std::function<Button*(QWidget* page)> make;
};

class ButtonColour : public widgettest::WidgetTest,
                     public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ButtonColour, LabelDrawnInThePagesColourAtFirstPaint) {
  QWidget page;
  page.setLayout(new QVBoxLayout);
  Button* button = GetParam().make(&page);
  page.resize(200, 60);
  // The page is never shown and the test runs no event loop, so a colour that needed a later turn
  // of the loop would be missing from this image.
  const QImage image = button->grab().toImage();
  EXPECT_GT(pixelsNear(image, QColor::fromRgba(core::kErrorColor)), 10);
  // Rules out a label still drawn in the fixture's normal ink.
  EXPECT_EQ(pixelsNear(image, ql.ink), 0);
}

const ColourCase kColourCases[] = {
    {"style colour",
     [](QWidget* page) {
       widgets::ButtonStyle st;
       st.textLabel.color = QColor::fromRgba(core::kErrorColor);
       auto* b = new Button(QStringLiteral("Delete"), ButtonKind::text, {}, {}, 1, nullptr, st);
       page->layout()->addWidget(b);
       return b;
     }},
    {"override on the button after it was built",
     [](QWidget* page) {
       auto* b = new Button(QStringLiteral("Delete"), ButtonKind::text, {});
       // The button has no parent yet, so its own override has to survive the reparenting done by
       // addWidget.
       core::Ql::setOverride(b, errorInk());
       page->layout()->addWidget(b);
       return b;
     }},
    {"built alone, then put into a subtree with an override",
     [](QWidget* page) {
       auto* box = new QWidget;
       box->setLayout(new QVBoxLayout);
       core::Ql::setOverride(box, errorInk());
       // Built without a parent, the button cannot see the box's override until addWidget puts it
       // under the box.
       auto* b = new Button(QStringLiteral("Delete"), ButtonKind::text, {});
       box->layout()->addWidget(b);
       page->layout()->addWidget(box);
       return b;
     }},
    {"override on an ancestor after the button was placed",
     [](QWidget* page) {
       auto* b = new Button(QStringLiteral("Delete"), ButtonKind::text, {});
       page->layout()->addWidget(b);
       // Here the button is already a child, so the change has to reach it from above.
       core::Ql::setOverride(page, errorInk());
       return b;
     }},
};

// Test names may hold only letters, digits and underscores, so the cases are named case0 to case3
// and not by their descriptions.
INSTANTIATE_TEST_SUITE_P(Ways, ButtonColour, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
