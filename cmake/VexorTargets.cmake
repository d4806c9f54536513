# Helpers that give every target of the project the same warnings and layout.

function(vexor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-deprecated-declarations)
  if(VEXOR_SANITIZE)
    # The sanitizers' instrumentation makes GCC's flow warnings report false positives in
    # library headers; the normal build keeps every warning an error.
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
endfunction()

# vexor_library(NAME <target> DIR <folder> [SOURCE_DIRS ...] [EXCLUDE_DIRS ...] [DEPS ...] [PRIVATE_DEPS ...])
# Sources: every .cpp below <folder>/src, or below the listed subfolders of <folder>/src only,
# less those below EXCLUDE_DIRS (subfolders of <folder>/src that a library of their own
# compiles); public headers: <folder>/include.
function(vexor_library)
  cmake_parse_arguments(ARG "" "NAME;DIR" "SOURCE_DIRS;EXCLUDE_DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(source_dirs "${ARG_DIR}/src")
  if(ARG_SOURCE_DIRS)
    list(TRANSFORM ARG_SOURCE_DIRS PREPEND "${ARG_DIR}/src/" OUTPUT_VARIABLE source_dirs)
  endif()
  set(sources)
  set(headers)
  foreach(dir ${source_dirs})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    file(GLOB_RECURSE dir_headers CONFIGURE_DEPENDS "${dir}/*.h")
    list(APPEND sources ${dir_sources})
    list(APPEND headers ${dir_headers})
  endforeach()
  foreach(dir ${ARG_EXCLUDE_DIRS})
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/src/${dir}/")
    list(FILTER headers EXCLUDE REGEX "^${ARG_DIR}/src/${dir}/")
  endforeach()
  if(NOT ARG_SOURCE_DIRS)
    file(GLOB_RECURSE public_headers CONFIGURE_DEPENDS "${ARG_DIR}/include/*.h")
    list(APPEND headers ${public_headers})
  endif()
  add_library(${ARG_NAME} STATIC ${sources} ${headers})
  target_include_directories(${ARG_NAME} PUBLIC "${ARG_DIR}/include" PRIVATE "${ARG_DIR}/src")
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_target_properties(${ARG_NAME} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  vexor_warnings(${ARG_NAME})
endfunction()

# One GoogleTest program from `sources`; each test case becomes a ctest test.
function(vexor_gtest_program name include_dir sources deps)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${deps} vexor_opencv_codecs GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${include_dir}")
  vexor_warnings(${name})
  # A test program's own sources compile at -Og in the release and sanitizer builds, in about
  # 60 % of the time of -O2 or -O1: the time of its cases goes to the libraries, which keep
  # their build's optimisation.
  target_compile_options(${name} PRIVATE $<$<OR:$<CONFIG:Release>,$<CONFIG:SanitizeCheck>>:-Og>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vexor_test_path_definition(<test target> <source> <name> <path>)
# Compiles <source> of <test target> with the definition <name>="<relative>": <path> (a file or
# folder; a generator expression such as $<TARGET_FILE:tool> allowed) relative to the test
# program's folder, which TestSupport::pathFromTestProgram makes absolute again at run time.
# An absolute path would give the object, and so the compiler cache's key, the clone's folder.
function(vexor_test_path_definition target source name path)
  set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS
    "${name}=\"$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>\"")
endfunction()

# vexor_test(NAME <target> DIR <folder> DEPS ...)
# One GoogleTest program of every .cpp below <folder>.
function(vexor_test)
  cmake_parse_arguments(ARG "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  vexor_gtest_program(${ARG_NAME} "${ARG_DIR}" "${sources}" "${ARG_DEPS}")
endfunction()

# vexor_test_tree(PREFIX <name> DIR <folder> DEPS ...)
# One test program per subfolder of <folder> (<name>_<subfolder>_tests), and one for the
# .cpp files directly in <folder> (<name>_tests). A subfolder with its own CMakeLists.txt
# is added as it is instead.
function(vexor_test_tree)
  cmake_parse_arguments(ARG "" "PREFIX;DIR" "DEPS" ${ARGN})
  set(deps)
  foreach(dep ${ARG_DEPS})
    if(TARGET ${dep})
      list(APPEND deps ${dep})
    endif()
  endforeach()
  file(GLOB top_sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(top_sources)
    vexor_gtest_program(${ARG_PREFIX}_tests "${ARG_DIR}" "${top_sources}" "${deps}")
  endif()
  file(GLOB children LIST_DIRECTORIES true "${ARG_DIR}/*")
  foreach(child ${children})
    if(NOT IS_DIRECTORY "${child}")
      continue()
    endif()
    get_filename_component(sub ${child} NAME)
    if(EXISTS "${child}/CMakeLists.txt")
      add_subdirectory(${child})
    else()
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${child}/*.cpp")
      if(sources)
        vexor_gtest_program(${ARG_PREFIX}_${sub}_tests "${child}" "${sources}" "${deps}")
      endif()
    endif()
  endforeach()
endfunction()

# vexor_window_test(NAME <target> DIR <folder> DEPS ...)
# One GoogleTest program of every .cpp below <folder> for windows that draw with OpenGL (the
# 3-D view). The offscreen platform has no OpenGL context, so one ctest runs the whole
# program on a virtual X server with the xcb platform, where Mesa renders in software.
function(vexor_window_test)
  cmake_parse_arguments(ARG "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${ARG_NAME} PRIVATE "${ARG_DIR}")
  vexor_warnings(${ARG_NAME})
  add_test(NAME ${ARG_NAME} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${ARG_NAME}>)
  set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endfunction()
