# What every target of the tree shares: the language, the build type, the
# sanitizers, the warnings, and how a folder's target makes its headers
# reachable. Included by the top CMakeLists.txt before the first target.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

option(SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# The fuzz targets need clang's libFuzzer and run under both sanitizers.
option(FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(FUZZ)
    set(SANITIZE ON)
endif()
if(SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Warnings are errors where CMAKE_COMPILE_WARNING_AS_ERROR is on (CMake's
# own switch; every script in scripts/ that builds sets it, in
# scripts/common.sh). A build by hand leaves it off.

# Every target of the tree links bib_warnings: the same warnings everywhere
# (among them a class with virtual functions but not a virtual destructor,
# an overload that hides a virtual function, a cast that drops const), no
# silent conversion between bytes and text, and no narrowing one from a
# signal's arguments to a slot's.
add_library(bib_warnings INTERFACE)
target_compile_options(bib_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual)
# Qt Test's QSKIP and QTEST_APPLESS_MAIN take their arguments as "..." and
# are used without one; clang's pedantic mode counts that against the caller.
target_compile_options(bib_warnings INTERFACE
    $<$<CXX_COMPILER_ID:Clang>:-Wno-gnu-zero-variadic-macro-arguments>)
target_compile_definitions(bib_warnings INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# bib_include_root(TARGET FOLDER): the code includes a header by its folder
# ("catalogue/records.h"). TARGET gets an include root of its own in the
# build tree that holds FOLDER alone (a link to it), and passes it on to
# whatever links TARGET. So a folder reaches its own headers and those of
# the targets it links, and a header of a folder above it is not found:
# the build refuses an include the wrong way.
function(bib_include_root target folder)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
