#pragma once
// The lead card of the home screen: the event that moves most right now.
#include "app/data/models.h"
#include "platform/state/state.h"

class QVBoxLayout;

namespace home {

class HomeLead : public state::ConsumerWidget {
 public:
  HomeLead(data::EventItem event, int rank, bool wide, QWidget* parent = nullptr,
           state::Container* container = nullptr);
  QString topLine() const { return topLine_; }
  bool hasFlow() const { return flowShown_; }

 protected:
  void rebuild() override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  data::EventItem event_;
  bool wide_;
  bool quiet_;
  QString topLine_;
  QVBoxLayout* flowBox_;
  bool flowShown_ = false;
  bool pressed_ = false;
};

}  // namespace home
