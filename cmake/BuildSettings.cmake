# Values the maker fixes when building the suite. None of them is written in the sources:
# the programs read them from the generated header zvn_build_settings.h.
set(ZVN_DEFAULT_SERVICE_HOST "127.0.0.1" CACHE STRING
    "Default host of the download server and of the update service endpoint")
set(ZVN_PROBE_URL "http://www.example.com/" CACHE STRING
    "Probe site of the network check (a full http URL)")
set(ZVN_SERVICE_NAMESPACE "http://webservice.zorvan.com/" CACHE STRING
    "Target namespace of the update service (an http URI ending in /)")
set(ZVN_ARCHIVE_PASSWORD "" CACHE STRING "Password of the patch archives (five printable ASCII characters)")
set(ZVN_DATABASE_KEY "" CACHE STRING "Key of the encrypted client database (four ASCII characters)")
set(ZVN_PATCH_PUBLIC_KEY "" CACHE STRING
    "Public key patch archives must be signed with: Base64 of the 32-byte Ed25519 key (zvn_patch_builder keygen prints it); empty: unsigned patches are deployed")
set(ZVN_VERSION "1.0.0.1" CACHE STRING "Four-part file version stamped into the suite's programs")
set(ZVN_PORTAL_CONTACT_PHONE "400-000-0000" CACHE STRING
    "The maker's contact telephone number shown by the portal's main window")
set(ZVN_PORTAL_DEBUG_PORT "0" CACHE STRING
    "Port of the portal browser's remote debugging on 127.0.0.1; 0 (the default) keeps it closed")

if(ZVN_ARCHIVE_PASSWORD STREQUAL "")
  message(FATAL_ERROR "ZVN_ARCHIVE_PASSWORD is not set. Pass -DZVN_ARCHIVE_PASSWORD=<five characters>, "
                      "the password shared with whoever builds patches.")
endif()
if(NOT ZVN_ARCHIVE_PASSWORD MATCHES "^[ -~][ -~][ -~][ -~][ -~]$")
  message(FATAL_ERROR "ZVN_ARCHIVE_PASSWORD must be five printable ASCII characters.")
endif()
if(ZVN_DATABASE_KEY STREQUAL "")
  message(FATAL_ERROR "ZVN_DATABASE_KEY is not set. Pass -DZVN_DATABASE_KEY=<four characters>, "
                      "the key the main client application uses for data/KW.db.")
endif()
if(NOT ZVN_DATABASE_KEY MATCHES "^[ -~][ -~][ -~][ -~]$")
  message(FATAL_ERROR "ZVN_DATABASE_KEY must be four ASCII characters.")
endif()
string(REPEAT "[A-Za-z0-9+/]" 42 _zvn_base64_42)
if(NOT ZVN_PATCH_PUBLIC_KEY STREQUAL "" AND NOT ZVN_PATCH_PUBLIC_KEY MATCHES "^${_zvn_base64_42}[AEIMQUYcgkosw048]=$")
  message(FATAL_ERROR "ZVN_PATCH_PUBLIC_KEY must be the Base64 text of a 32-byte public key (44 characters), "
                      "as zvn_patch_builder keygen prints it, or empty.")
endif()
if(NOT ZVN_PROBE_URL MATCHES "^http://")
  message(FATAL_ERROR "ZVN_PROBE_URL must be a full http URL.")
endif()
if(NOT ZVN_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "ZVN_VERSION must have four dot-separated numbers.")
endif()
if(NOT ZVN_PORTAL_DEBUG_PORT MATCHES "^(0|[1-9][0-9]*)$" OR ZVN_PORTAL_DEBUG_PORT GREATER 65535)
  message(FATAL_ERROR "ZVN_PORTAL_DEBUG_PORT must be a port number from 0 to 65535 (0: no remote debugging).")
endif()
string(REPLACE "." ";" _zvn_version_parts "${ZVN_VERSION}")
list(GET _zvn_version_parts 0 ZVN_VERSION_MAJOR)
list(GET _zvn_version_parts 1 ZVN_VERSION_MINOR)
list(GET _zvn_version_parts 2 ZVN_VERSION_RELEASE)
list(GET _zvn_version_parts 3 ZVN_VERSION_BUILD)

# C++ string literal bodies: escape backslashes and quotes.
foreach(_v ZVN_DEFAULT_SERVICE_HOST ZVN_PROBE_URL ZVN_SERVICE_NAMESPACE ZVN_ARCHIVE_PASSWORD ZVN_DATABASE_KEY
           ZVN_PATCH_PUBLIC_KEY ZVN_PORTAL_CONTACT_PHONE)
  string(REPLACE "\\" "\\\\" _esc "${${_v}}")
  string(REPLACE "\"" "\\\"" _esc "${_esc}")
  set(${_v}_LITERAL "${_esc}")
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/zvn_build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/zvn_build_settings.h @ONLY)
add_library(zvn_build_settings INTERFACE)
target_include_directories(zvn_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
