# Every third-party library the project calls, found once for all targets.
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS log log_setup date_time filesystem thread locale)
find_package(tl-expected REQUIRED)
find_package(Microsoft.GSL REQUIRED)
find_package(yaml-cpp REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc imgcodecs dnn)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Concurrent Network Svg Test)
# Qt's test library gives its users the build folder's absolute path (for QFINDTESTDATA, which
# no test here uses): it would make the compiler cache's keys of every test object those of
# one clone.
get_target_property(qt_test_definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
if(qt_test_definitions)
  list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
  set_property(TARGET Qt5::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS ${qt_test_definitions})
endif()
# The 3-D dot plot's scene.
if(NOT VEXOR_FUZZ)
  find_package(Qt5 5.15 REQUIRED COMPONENTS 3DCore 3DRender 3DInput 3DLogic 3DExtras)
endif()
find_package(Eigen3 REQUIRED)
# The worker pool of the analysis: the one OpenCV's parallel loops run on.
find_package(TBB REQUIRED)
# Reader archives (.zvx) are zip files.
find_package(QuaZip-Qt5 REQUIRED)
# The chamber images of experiment files are read with libpng, and plot images written with it;
# the project's own PNG writer takes its checksums from zlib.
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(cpprestsdk REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
# X11 client library: the pop-ups ask whether a compositing manager runs.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
# libxlsxwriter writes the exported workbooks. Only its headers are used at build time: the
# export loads the library at run time into a link-map namespace of its own, since its zip calls
# would otherwise bind to the minizip names that QuaZip exports with another ABI.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
add_library(vexor_xlsxwriter_headers INTERFACE)
target_include_directories(vexor_xlsxwriter_headers SYSTEM INTERFACE ${XLSXWRITER_INCLUDE_DIRS})

add_compile_definitions(BOOST_LOG_DYN_LINK)

# OpenCV as one target with its headers taken as system headers: the modules the analysis and
# the application link. The image codecs are not among them: their library links the codecs
# of every format OpenCV knows (GDAL, DICOM…, about a hundred libraries), so the image
# library loads it when it first decodes an image; programs that write images (the chamber
# generator, the tests, the fuzzers' seeds) link vexor_opencv_codecs.
add_library(vexor_opencv INTERFACE)
target_include_directories(vexor_opencv SYSTEM INTERFACE ${OpenCV_INCLUDE_DIRS})
target_link_libraries(vexor_opencv INTERFACE opencv_core opencv_imgproc opencv_dnn)
add_library(vexor_opencv_codecs INTERFACE)
target_link_libraries(vexor_opencv_codecs INTERFACE vexor_opencv opencv_imgcodecs)

# ITK for the analysis engine only: the fuzzing build has no use for it (clang cannot compile
# its headers).
if(NOT VEXOR_FUZZ)
  # ITK by module: its FFT module wants the FFTW development files, which the analysis does not use.
  find_package(ITK REQUIRED COMPONENTS ITKCommon ITKImageFilterBase ITKImageFunction ITKImageGrid ITKImageIntensity
    ITKImageLabel ITKImageGradient ITKImageFeature ITKImageStatistics ITKImageCompose ITKImageSources ITKSmoothing
    ITKMathematicalMorphology ITKBinaryMathematicalMorphology ITKConnectedComponents ITKWatersheds ITKThresholding
    ITKLabelMap ITKDistanceMap)
  # ITK with its headers taken as system headers, so its warnings stay its own.
  add_library(vexor_itk INTERFACE)
  target_include_directories(vexor_itk SYSTEM INTERFACE ${ITK_INCLUDE_DIRS})
  target_link_libraries(vexor_itk INTERFACE ${ITK_LIBRARIES})
  if(VEXOR_SANITIZE)
    # ITK's neighbourhood iterators step a null pointer by an offset in their own headers
    # (itkConstNeighborhoodIterator.hxx); code instantiating them is spared that one check.
    target_compile_options(vexor_itk INTERFACE -fno-sanitize=pointer-overflow)
  endif()
endif()

# Qwt for the plots and the zoning editor, found directly: its pkg-config file asks for
# Qt5OpenGL's, which the plots do not use. Its headers are taken as system headers.
if(NOT VEXOR_FUZZ)
  find_path(QWT_INCLUDE_DIR qwt_plot.h PATH_SUFFIXES qwt REQUIRED)
  find_library(QWT_LIBRARY NAMES qwt-qt5 REQUIRED)
  add_library(vexor_qwt INTERFACE)
  target_include_directories(vexor_qwt SYSTEM INTERFACE "${QWT_INCLUDE_DIR}")
  target_link_libraries(vexor_qwt INTERFACE "${QWT_LIBRARY}" Qt5::Widgets Qt5::Svg)
endif()

if(VEXOR_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VEXOR_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
