# Fake libvlc.dll and libvlccore.dll for the Windows loader tests, made by mingw-w64 from the
# same sources as the Linux fakes, each variant in a folder of its own under the file names
# the loader looks for.
#
# Exports: a module-definition file made from the entry-point list (less the variant's
# omitted exports), and the fake's control functions, which FakeControl.h declares with
# dllexport. PE cannot export weak definitions, so
# FakeGeneric.cpp's stubs are plain there and linked last with --allow-multiple-definition:
# the first definition of a name, the real one, wins.
enable_language(RC)

# Everything but the generic stubs, which must come last on the link line.
add_library(fake_win_common OBJECT FakeBase.cpp FakeControl.cpp FakeFpu.cpp)
add_library(fake_win_generic OBJECT FakeGeneric.cpp)
foreach(t fake_win_common fake_win_generic)
  target_include_directories(${t} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}" "${ORVANE_LIBVLC_HEADERS}")
endforeach()

# A DLL that needs nothing but the system's own DLLs, wherever it is copied.
set(fake_win_static_link -static -static-libgcc -static-libstdc++)

add_library(fake_win_libvlccore SHARED FakeCore/FakeLibVlcCore.c)
target_link_options(fake_win_libvlccore PRIVATE ${fake_win_static_link})
set_target_properties(fake_win_libvlccore PROPERTIES OUTPUT_NAME vlccore_fake)

file(STRINGS "${PROJECT_SOURCE_DIR}/include/orvane/OrvaneEntryPoints.def" fake_win_rows REGEX "^EP\\(")

# fake_win_variant(name [VERSION "text"] [OMIT export ...] [OMIT_REMOVED_IN_4] [RESOURCE]
#                  [NO_LIBVLC] [NO_CORE])
function(fake_win_variant name)
  cmake_parse_arguments(F "OMIT_REMOVED_IN_4;RESOURCE;NO_LIBVLC;NO_CORE" "VERSION" "OMIT" ${ARGN})
  set(dir "${ORVANE_FAKES_DIR}/${name}")
  add_custom_target(fake_libvlc_${name})
  if(NOT F_NO_LIBVLC)
    set(def "LIBRARY libvlc.dll\nEXPORTS\n")
    foreach(row ${fake_win_rows})
      string(REGEX REPLACE "^EP\\(([a-z0-9_]+), [A-Z0-9_]+, ([01]),.*" "\\1;\\2" parts "${row}")
      list(GET parts 0 export)
      list(GET parts 1 removed)
      if(export IN_LIST F_OMIT OR (F_OMIT_REMOVED_IN_4 AND removed STREQUAL "1"))
        continue()
      endif()
      string(APPEND def "  ${export}\n")
    endforeach()
    set(def_file "${CMAKE_CURRENT_BINARY_DIR}/${name}.def")
    file(WRITE "${def_file}" "${def}")
    set(sources FakeCore/FakeVariant.cpp $<TARGET_OBJECTS:fake_win_common>)
    if(F_RESOURCE)
      list(APPEND sources FakeCore/FakeVersion.rc)
    endif()
    add_library(fake_libvlc_${name}_lib SHARED ${sources} $<TARGET_OBJECTS:fake_win_generic>
                "${def_file}")
    target_include_directories(fake_libvlc_${name}_lib PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_definitions(fake_libvlc_${name}_lib PRIVATE
      FAKE_VERSION_VALUE="${F_VERSION}" FAKE_VARIANT_NAME="${name}")
    target_link_options(fake_libvlc_${name}_lib PRIVATE ${fake_win_static_link}
                        -Wl,--allow-multiple-definition)
    set_target_properties(fake_libvlc_${name}_lib PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY "${dir}" OUTPUT_NAME libvlc PREFIX "" SUFFIX ".dll")
    add_dependencies(fake_libvlc_${name} fake_libvlc_${name}_lib)
  endif()
  if(NOT F_NO_CORE)
    add_custom_command(TARGET fake_libvlc_${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:fake_win_libvlccore>" "${dir}/libvlccore.dll")
    add_dependencies(fake_libvlc_${name} fake_win_libvlccore)
  endif()
endfunction()

fake_win_variant(v2_2_6 VERSION "2.2.6 Umbrella")
fake_win_variant(v3_0_18 VERSION "3.0.18 Vetinari" RESOURCE)
fake_win_variant(v3_missing_2_0_0 VERSION "3.0.18 Vetinari" OMIT libvlc_audio_set_format_callbacks)
fake_win_variant(v4_0_0 VERSION "4.0.0-dev Otto Chriek" OMIT_REMOVED_IN_4)
fake_win_variant(core_only NO_LIBVLC)
fake_win_variant(no_core VERSION "3.0.18 Vetinari" NO_CORE)

# A 64-bit libvlc.dll beside a 32-bit libvlccore.dll: x86-64 mingw-w64 builds a DLL that
# the bitness check must refuse before anything is loaded.
find_program(ORVANE_MINGW64_CC x86_64-w64-mingw32-gcc REQUIRED)
set(bits64 "${ORVANE_FAKES_DIR}/bits64")
add_custom_command(OUTPUT "${bits64}/libvlc.dll"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${bits64}"
  COMMAND "${ORVANE_MINGW64_CC}" -shared -o "${bits64}/libvlc.dll"
          "${CMAKE_CURRENT_SOURCE_DIR}/FakeCore/FakeLibVlcCore.c"
  DEPENDS FakeCore/FakeLibVlcCore.c VERBATIM)
add_custom_target(fake_libvlc_bits64 DEPENDS "${bits64}/libvlc.dll"
  COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:fake_win_libvlccore>" "${bits64}/libvlccore.dll"
  VERBATIM)
add_dependencies(fake_libvlc_bits64 fake_win_libvlccore)

add_custom_target(fake_libvlc_all ALL)
foreach(v v2_2_6 v3_0_18 v3_missing_2_0_0 v4_0_0 core_only no_core bits64)
  add_dependencies(fake_libvlc_all fake_libvlc_${v})
endforeach()
