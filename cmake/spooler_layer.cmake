# The spooler layer in plain C++ (no toolkit): part of the application, and
# built on its own by the Windows cross build (windows/) for its tests there.
# Paths are relative to the repository root.
set(QUILLMARK_SPOOLER_LAYER_SOURCES
  application/platform/spooler/status_words.cpp
  application/platform/cups/cups_state_mapping.cpp
  application/platform/spooler/device_uri.cpp
  application/platform/spooler/winspool_backend.cpp)

# Its tests, plain C++ as well (tests/support/plain_test.h): each source in
# tests/unit runs natively and, cross-built, under Wine.
set(QUILLMARK_SPOOLER_LAYER_TESTS
  tst_printer_decoding
  tst_winspool_backend)
