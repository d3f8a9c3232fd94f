# DemoOrvanePlayerPauseAtStart.
set(pause_demo_dir "${PROJECT_SOURCE_DIR}/demos/DemoOrvanePlayerPauseAtStart")

# The program run as a user runs it, under a private Xvfb, with the real libvlc.
demo_run_test(demo_pause_run DemoOrvanePlayerPauseAtStart pause_run_test.cpp PAUSE_DEMO_PROGRAM)

# The form itself, built from the demo's sources, against the recording fake. No D-Bus
# session to look for (its allocations would show as leaks).
demo_form_test(demo_pause_form "${pause_demo_dir}" pause_form_test.cpp
               LIBS Orvane::qt FAKE v3_0_18 GUI LABELS asan
               ENV "DBUS_SESSION_BUS_ADDRESS=disabled:")
