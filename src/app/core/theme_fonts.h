#pragma once
// The bundled "Pretendard" faces (weights 400 to 800); Noto stays the system fallback.
#include <QStringList>

namespace core {

// Registers the bundled faces with QFontDatabase once, unless fontconfig listed them from the
// faces' cache folder; returns the families registered.
QStringList loadAppFonts();

// Keeps the faces as files in their cache folder for the next start, on the work pool.
void storeAppFontsForNextStart();

}  // namespace core
