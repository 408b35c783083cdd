#pragma once
// Outside links of the browsing screens.

namespace browse {

// The sibling service's web page in the external browser (a build setting).
void openSibling();

}  // namespace browse
