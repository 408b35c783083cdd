# Build settings: addresses and keys the app is built with. The defaults point at the
# local sample backend (devbackend); a release build passes its own values.
set(QUILLET_BACKEND_URL "http://127.0.0.1:54321" CACHE STRING "Backend base address")
set(QUILLET_BACKEND_KEY "devbackend-anon-key" CACHE STRING "Anonymous client key of the backend")
set(QUILLET_WEB_BASE "https://quillet.example.org" CACHE STRING "Web base address of event links")
set(QUILLET_SUPPORT_EMAIL "support@quillet.example.org" CACHE STRING "Support e-mail address")
set(QUILLET_SIBLING_URL "https://sibling.example.org" CACHE STRING "Address of the sibling service")
set(QUILLET_TERMS_URL "https://quillet.example.org/terms" CACHE STRING "Terms page address")
set(QUILLET_LEGAL_LINE "Quillet sample build · example.org" CACHE STRING
    "Operator's legal-information line of the login screen")
set(QUILLET_PRIVACY_URL "https://quillet.example.org/privacy" CACHE STRING "Privacy policy address")
# Six labelled lines, not translated; "\\n" separates them.
set(QUILLET_BUSINESS_INFO
    "Trade name: Quillet sample build\\nRepresentative: Sample Operator\\nBusiness registration number: 000-00-00000\\nMail-order business registration: 0000-Sample-0000\\nAddress: 1 Example Street, Example City\\nContact: support@quillet.example.org"
    CACHE STRING "Operator's business details shown in settings")
set(QUILLET_DOWNLOAD_URL "${QUILLET_WEB_BASE}/download" CACHE STRING "Download page (the Mac entry)")
set(QUILLET_IOS_STORE_URL "https://apps.apple.com/app/quillet/id0000000000" CACHE STRING
    "iOS store listing")
set(QUILLET_ANDROID_STORE_URL "https://play.google.com/store/apps/details?id=org.example.quillet"
    CACHE STRING "Android store listing")
set(QUILLET_WINDOWS_STORE_URL "https://apps.microsoft.com/detail/9N0000000000" CACHE STRING
    "Windows store listing")
# Sources whose address contains one of these hosts count as archived copies.
set(QUILLET_ARCHIVE_HOST_1 "web.archive.org" CACHE STRING "Web-archive host (Wayback Machine)")
set(QUILLET_ARCHIVE_HOST_2 "archive.ph" CACHE STRING "Web-archive host (archive-today)")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
