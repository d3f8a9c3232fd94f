# DemoOrvanePlayerPauseAtStart.
set(pause_demo_dir "${PROJECT_SOURCE_DIR}/demos/DemoOrvanePlayerPauseAtStart")

# The program run as a user runs it, under a private Xvfb, with the real libvlc.
demo_run_test(demo_pause_run DemoOrvanePlayerPauseAtStart pause_run_test.cpp PAUSE_DEMO_PROGRAM)

# The form itself, built from the demo's sources, against the recording fake. No D-Bus
# session to look for (its allocations would show as leaks).
demo_form_test(demo_pause_form "${pause_demo_dir}" pause_form_test.cpp
               LIBS Orvane::qt FAKE v3_0_18 GUI LABELS asan
               ENV "DBUS_SESSION_BUS_ADDRESS=disabled:")

# The same form against libvlc 1.0.6 (the fake): media by libvlc 1.0's own constructor.
if(NOT WIN32)
  add_test(NAME demo_pause_form_libvlc_1_0 COMMAND "${ORVANE_RUN_WITH_X}" $<TARGET_FILE:demo_pause_form>)
  set_tests_properties(demo_pause_form_libvlc_1_0 PROPERTIES TIMEOUT 120 LABELS asan
    ENVIRONMENT "ORVANE_LIBVLC_DIR=${ORVANE_FAKES_DIR}/v1_0_6;VLC_VERBOSE=-1;DBUS_SESSION_BUS_ADDRESS=disabled:")
  add_dependencies(demo_pause_form fake_libvlc_v1_0_6)
endif()
