# DemoOrvanePlayerPauseAtStart.
set(pause_demo_dir "${PROJECT_SOURCE_DIR}/demos/DemoOrvanePlayerPauseAtStart")

# The program run as a user runs it, under a private Xvfb, with the real libvlc.
if(TARGET DemoOrvanePlayerPauseAtStart AND NOT WIN32)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  find_package(X11 REQUIRED)
  orvane_add_test(NAME demo_pause_run SOURCES pause_run_test.cpp
                  LIBS Qt6::Gui X11::X11 GUI MEDIA TIMEOUT 120)
  add_dependencies(demo_pause_run DemoOrvanePlayerPauseAtStart)
  target_compile_definitions(demo_pause_run PRIVATE
    PAUSE_DEMO_PROGRAM="$<TARGET_FILE:DemoOrvanePlayerPauseAtStart>")
endif()

# The form itself, built from the demo's sources, against the recording fake. No D-Bus
# session to look for (its allocations would show as leaks).
orvane_add_test(NAME demo_pause_form
                SOURCES pause_form_test.cpp "${pause_demo_dir}/MainFormUnit.h"
                        "${pause_demo_dir}/MainFormUnit.cpp" "${pause_demo_dir}/MainFormUnit.ui"
                LIBS Orvane::qt FAKE v3_0_18 GUI LABELS asan
                ENV "DBUS_SESSION_BUS_ADDRESS=disabled:")
set_target_properties(demo_pause_form PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(demo_pause_form PRIVATE "${pause_demo_dir}")
