/*
 * Keeps one process-wide factor; setting it only stores the value.
 */
#include "app/widgets/text_scale.h"

namespace widgets {
namespace {
double factor = 1.0;
}

double textScaleFactor() { return factor; }
void setTextScaleFactor(double f) { factor = f; }

}  // namespace widgets
