# DemoOrvaneMediaListPlayer.
set(medialist_demo_dir "${PROJECT_SOURCE_DIR}/demos/DemoOrvaneMediaListPlayer")

if(NOT WIN32)
  # The form in the test program, driven by real clicks; with the real libvlc, and once more
  # without any libvlc (the loader pointed at an empty folder).
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  demo_form_test(demo_medialist_form "${medialist_demo_dir}" test_medialist_demo_form.cpp
                 LIBS Orvane::qt Qt6::Widgets GUI MEDIA LABELS asan TIMEOUT 180
                 ARGS --gtest_filter=-*WithoutLibvlc*:*OnLibvlc10*
                 # The form leaves the video output to libvlc, which picks OpenGL here: mesa
                 # unloads its driver when the context goes, and what the driver and
                 # libplacebo kept then shows as leaks of an unknown module that no
                 # suppression can name. Memory errors are still caught; the list's own leaks
                 # are checked by the medialist tests (X11 output). Without a leak check the
                 # fast unwind will do: the full one makes mesa's software rendering crawl.
                 ENV "DBUS_SESSION_BUS_ADDRESS=disabled:"
                     "ASAN_OPTIONS=detect_leaks=0:fast_unwind_on_malloc=1")
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/no-libvlc")
  add_test(NAME demo_medialist_form_no_libvlc
           COMMAND "${ORVANE_RUN_WITH_X}" $<TARGET_FILE:demo_medialist_form>
                   --gtest_filter=*WithoutLibvlc*)
  orvane_test_environment(no_libvlc_env "ORVANE_LIBVLC_DIR=${CMAKE_CURRENT_BINARY_DIR}/no-libvlc"
                          "VLC_VERBOSE=-1" "DBUS_SESSION_BUS_ADDRESS=disabled:")
  set_tests_properties(demo_medialist_form_no_libvlc PROPERTIES TIMEOUT 60 LABELS asan
    ENVIRONMENT "${no_libvlc_env}")

  # The same form against libvlc 1.0.6 (the fake): media by libvlc 1.0's own constructor,
  # no list-player events.
  add_test(NAME demo_medialist_form_libvlc_1_0
           COMMAND "${ORVANE_RUN_WITH_X}" $<TARGET_FILE:demo_medialist_form>
                   --gtest_filter=*OnLibvlc10*)
  set_tests_properties(demo_medialist_form_libvlc_1_0 PROPERTIES TIMEOUT 60 LABELS asan
    FIXTURES_REQUIRED media
    ENVIRONMENT "ORVANE_LIBVLC_DIR=${ORVANE_FAKES_DIR}/v1_0_6;VLC_VERBOSE=-1;DBUS_SESSION_BUS_ADDRESS=disabled:;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp")
  add_dependencies(demo_medialist_form fake_libvlc_v1_0_6)

  # The program as the README's command starts it.
  demo_run_test(demo_medialist_run DemoOrvaneMediaListPlayer test_medialist_demo_run.cpp
                MEDIALIST_DEMO_PROGRAM)
endif()
