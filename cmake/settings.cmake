# Build settings: addresses and keys the app is built with. The defaults point at the
# local sample backend (devbackend); a release build passes its own values.
set(QUILLET_BACKEND_URL "http://127.0.0.1:54321" CACHE STRING "Backend base address")
set(QUILLET_BACKEND_KEY "devbackend-anon-key" CACHE STRING "Anonymous client key of the backend")
set(QUILLET_WEB_BASE "https://quillet.example.org" CACHE STRING "Web base address of event links")
set(QUILLET_SUPPORT_EMAIL "support@quillet.example.org" CACHE STRING "Support e-mail address")
set(QUILLET_SIBLING_URL "https://sibling.example.org" CACHE STRING "Address of the sibling service")
set(QUILLET_TERMS_URL "https://quillet.example.org/terms" CACHE STRING "Terms page address")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
