#pragma once
// The bundled "Pretendard" faces (weights 400 to 800); Noto stays the system fallback.
#include <QStringList>

namespace core {

// Registers the bundled faces with QFontDatabase once; returns the families registered.
QStringList loadAppFonts();

}  // namespace core
