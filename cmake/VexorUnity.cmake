# Unity builds that the compiler cache shares between clones: the C++ sources of each target
# are compiled in batches, and each batch file includes its sources by paths relative to
# itself. (CMake's own unity files include them by absolute paths, which would give every
# clone its own cache keys.)
#
# A source stays on its own when it has compile options, definitions or include folders of
# its own, includes its moc output (a Q_OBJECT class in a .cpp), is compiled by more than one
# target, or carries SKIP_UNITY_BUILD_INCLUSION (names that cannot share a unit).
#
# Off by default, so that a developer's build recompiles only the files a change touches;
# the CI scripts (scripts/test, scripts/fuzz) turn it on, since they compile a whole tree.

option(VEXOR_UNITY "Compile the C++ sources of each target in batches" OFF)
set(VEXOR_UNITY_BATCH_SIZE 8 CACHE STRING "Most sources in one batch of a unity build")

# Sources (paths below the source root) whose file-local names clash with those of another
# source of their target, or that a using-directive of another source makes ambiguous.
set(VEXOR_UNITY_ALONE
  libutils/src/LargeBuffer.cpp
  liborvid/src/analysis/steps/dropletidentification/DropletIdentification.cpp
  liborvidqt/src/experimentmvc/ZoneModel.cpp
  liborvidqt/src/io/zvr/PngStream.cpp
  liborvidqt/zoningeditor/src/PlotItemEditor.cpp
  liborvidqt/zoningeditor/src/PlotItemThreshold.cpp
  liborvidqt/zoningeditor/src/PlotItemZone.cpp
  tools/chambergen/src/DropletPacking.cpp
  tools/shellgallery/IoMenuGallery.cpp
  src/visualization/src/dotplots3d/Dotplot3d.cpp
  src/screens/src/dotplots/Dotplot2dWidget.cpp
  src/screens/src/dotplots/HistogramPlotsWidget.cpp
  src/screens/src/explore/DotplotTripletHolder.cpp
  src/screens/src/export/ReportPanel.cpp
  src/screens/src/experiment/ViewResultsTableWithHeader.cpp
  src/screens/src/zoning/ZoningWidget.cpp
  src/screens/src/header/ScanningParametersWidget.cpp
  tests/liborvid/maxima/GreyMedianTest.cpp
  tests/liborvid/maxima/RegionalMinimaTest.cpp
  tests/liborvidqt/data/ExperimentTest.cpp
  tests/liborvidqt/display/IndexSeriesTest.cpp
  tests/liborvidqt/pipeline/DropletPipelinesTest.cpp
  tests/liborvidqt/zoning/PosNegThresholdTest.cpp
  tests/liborvidqt/zoning/ZoneShapeProjectionsTest.cpp
  tests/liborvidqt/export/ExportTablesTest.cpp
  tests/liborvidqt/export/ExportZoningTest.cpp
  tests/liborvidqt/io/RegisteredSaveTest.cpp
  tests/liborvidqt/zoningeditor/StateMachineTest.cpp
  tests/libpdfgenerator/PdfTableTest.cpp
  tests/src/gui/experimentmvc/ViewResultsTableTest.cpp
  tests/src/screens/dotplots/Dotplot2dWidgetTest.cpp
  tests/src/screens/dotplots/DotplotHoldersTest.cpp
  tests/src/screens/dotplots/DotplotPagesTest.cpp
  tests/liborvidqt/reanalysis/ReAnalyzerTest.cpp
  tools/shellgallery/SharedWidgetsGallery.cpp
  tests/src/gui/experimentmvc/EditionViewTest.cpp
  tests/src/screens/dotplots/HistogramPlotsWidgetTest.cpp
  tests/src/screens/explore/ExploreWidgetTest.cpp
  tests/src/screens/results/ViewResultsGraphsTest.cpp
  tests/src/screens/qc/ReAnalysisTest.cpp)
list(TRANSFORM VEXOR_UNITY_ALONE PREPEND "${CMAKE_SOURCE_DIR}/")

# Every target defined below `dir`, into `out`.
function(_vexor_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _vexor_targets_below("${sub}" sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The absolute paths of the C++ sources of `target` that may share a batch, into `out`.
function(_vexor_unity_candidates target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(candidates)
  foreach(source ${sources})
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${target_dir}")
    if(NOT EXISTS "${path}" OR path IN_LIST VEXOR_UNITY_ALONE)
      continue()
    endif()
    set(own_settings FALSE)
    foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS
        COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(own_settings TRUE)
      endif()
    endforeach()
    if(own_settings)
      continue()
    endif()
    file(STRINGS "${path}" moc_include REGEX "^#include [\"<][^\">]*\\.moc[\">]" LIMIT_COUNT 1)
    if(moc_include)
      continue()
    endif()
    list(APPEND candidates "${path}")
  endforeach()
  set(${out} ${candidates} PARENT_SCOPE)
endfunction()

# Writes batch `index` of `target` holding `batch`, and compiles it instead of its sources.
function(_vexor_unity_batch target index batch)
  set(folder "${CMAKE_BINARY_DIR}/unity/${target}")
  set(file "${folder}/unity_${index}.cpp")
  set(content "// Generated by the build: sources of ${target} compiled as one unit.\n")
  foreach(path ${batch})
    file(RELATIVE_PATH relative "${folder}" "${path}")
    string(APPEND content "#include \"${relative}\"\n")
  endforeach()
  set(old_content "")
  if(EXISTS "${file}")
    file(READ "${file}" old_content)
  endif()
  if(NOT old_content STREQUAL content)
    file(WRITE "${file}" "${content}")
  endif()
  target_sources(${target} PRIVATE "${file}")
  # A class of a source with a member or base in that source's anonymous namespace is no
  # fault once the source is included by its batch alone.
  set_source_files_properties("${file}" TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set_source_files_properties(${batch} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# Batches the sources of every target of the project; called once all targets are defined.
function(vexor_unity_build_all)
  if(NOT VEXOR_UNITY)
    return()
  endif()
  _vexor_targets_below("${CMAKE_SOURCE_DIR}" targets)
  set(compiled_targets)
  set(all_candidates)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    _vexor_unity_candidates(${target} candidates)
    set(candidates_of_${target} ${candidates})
    list(APPEND compiled_targets ${target})
    list(APPEND all_candidates ${candidates})
  endforeach()
  # A source that two targets compile keeps its own object in each.
  set(shared)
  foreach(path ${all_candidates})
    string(MD5 key "${path}")
    if(DEFINED seen_${key})
      list(APPEND shared "${path}")
    endif()
    set(seen_${key} TRUE)
  endforeach()
  foreach(target ${compiled_targets})
    set(candidates ${candidates_of_${target}})
    if(shared)
      list(REMOVE_ITEM candidates ${shared})
    endif()
    list(LENGTH candidates count)
    if(count LESS 2)
      continue()
    endif()
    # Batches of even size, none larger than VEXOR_UNITY_BATCH_SIZE.
    math(EXPR batches "(${count} + ${VEXOR_UNITY_BATCH_SIZE} - 1) / ${VEXOR_UNITY_BATCH_SIZE}")
    set(index 0)
    set(start 0)
    while(index LESS batches)
      math(EXPR end "(${index} + 1) * ${count} / ${batches}")
      math(EXPR length "${end} - ${start}")
      list(SUBLIST candidates ${start} ${length} batch)
      if(length GREATER 1)
        _vexor_unity_batch(${target} ${index} "${batch}")
      endif()
      math(EXPR index "${index} + 1")
      set(start ${end})
    endwhile()
  endforeach()
endfunction()
