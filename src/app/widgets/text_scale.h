#pragma once
// The reader's text scale factor. The desktop gives none apart from the font size, so it
// is 1 unless the application sets it.
namespace widgets {

double textScaleFactor();
void setTextScaleFactor(double factor);

}  // namespace widgets
