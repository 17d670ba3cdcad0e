# The program's code in layers, shared libraries that the program, the tests and the benchmarks link
# (one copy of the code on disk, however many tests link it). Each links only the layers below it and is
# linked with --no-undefined, so a call into a layer above fails to link (README "Folders and layers").
#  tessaly_core: settings file, logger, translation, installation settings.
#  tessaly_kit:  the shared kit (Tools/), the platform's own layers (platform/os/) and the latency report.
#  tessaly_app:  the model, the session and its services, the engine bridge and the pages.
# Sources are picked up by folder so that adding a class needs no edit here.

set(_core_globs
  ${CMAKE_SOURCE_DIR}/QsLog/*.cpp
  ${CMAKE_SOURCE_DIR}/translation/*.cpp
  ${CMAKE_SOURCE_DIR}/*.cpp
)
file(GLOB TESSALY_CORE_SOURCES CONFIGURE_DEPENDS ${_core_globs})
file(GLOB TESSALY_CORE_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/QsLog/*.h ${CMAKE_SOURCE_DIR}/translation/*.h ${CMAKE_SOURCE_DIR}/*.h)
# Top-level files that belong to the upper layer.
set(_app_top DataCenter main)
foreach(_n ${_app_top})
  list(REMOVE_ITEM TESSALY_CORE_SOURCES ${CMAKE_SOURCE_DIR}/${_n}.cpp)
  list(REMOVE_ITEM TESSALY_CORE_HEADERS ${CMAKE_SOURCE_DIR}/${_n}.h)
endforeach()

file(GLOB TESSALY_CORE_RESOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/core/*.qrc)

add_library(tessaly_core SHARED ${TESSALY_CORE_SOURCES} ${TESSALY_CORE_HEADERS} ${TESSALY_CORE_RESOURCES})
# Includes name their folder from the source root ("Tools/net/HttpRequrest.h").
target_include_directories(tessaly_core PUBLIC ${CMAKE_SOURCE_DIR})
# The client version, from the project version; one value for headers, reports and the probe.
target_compile_definitions(tessaly_core PUBLIC TESSALY_CLIENT_VERSION="${PROJECT_VERSION}")
# Installed beside the program, the libraries find each other and the platform stand-ins there.
set_target_properties(tessaly_core PROPERTIES INSTALL_RPATH "$ORIGIN")
target_link_libraries(tessaly_core PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets OpenSSL::Crypto Threads::Threads)
tessaly_no_undefined(tessaly_core)

# Translation catalogues (Qt .qm files compiled from .ts sources) embedded as ":/Tessaly_*.qm".
file(GLOB TESSALY_TS_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/translations/*.ts)
if(TESSALY_TS_FILES)
  set_source_files_properties(${TESSALY_TS_FILES} PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/qm)
  qt5_add_translation(TESSALY_QM_FILES ${TESSALY_TS_FILES})
  set(_qrc ${CMAKE_BINARY_DIR}/qm/translations.qrc)
  set(_qrc_text "<RCC><qresource prefix=\"/\">\n")
  foreach(_qm ${TESSALY_QM_FILES})
    get_filename_component(_qm_name ${_qm} NAME)
    string(APPEND _qrc_text "  <file alias=\"${_qm_name}\">${_qm}</file>\n")
  endforeach()
  string(APPEND _qrc_text "</qresource></RCC>\n")
  file(CONFIGURE OUTPUT ${_qrc} CONTENT "${_qrc_text}")
  target_sources(tessaly_core PRIVATE ${_qrc} ${TESSALY_QM_FILES})
endif()
# Refreshes the English and traditional-Chinese catalogues from the code (Qt's lupdate).
add_custom_target(update_translations COMMAND ${CMAKE_SOURCE_DIR}/scripts/lupdate
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} USES_TERMINAL VERBATIM)

# The sources of a list of folders (each folder's own files, not its subfolders').
function(tessaly_folder_sources out)
  set(_all)
  foreach(_d ${ARGN})
    file(GLOB _s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_d}/*.cpp ${CMAKE_SOURCE_DIR}/${_d}/*.h ${CMAKE_SOURCE_DIR}/${_d}/*.ui)
    list(APPEND _all ${_s})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()
file(GLOB _tools_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Tools/*)
list(FILTER _tools_dirs EXCLUDE REGEX "\\.")
set(_kit_dirs ${_tools_dirs} platform/os DialupProbe)
set(_app_dirs Model Services platform/bridge IM Main Logon Video Meet Book Record Settings)
tessaly_folder_sources(TESSALY_KIT_SOURCES ${_kit_dirs})
tessaly_folder_sources(TESSALY_APP_SOURCES ${_app_dirs})
# The classes of Qt WebEngine live in the web view module, loaded with the first page shown.
set(TESSALY_WEBVIEW_CLASSES ROdEriZoda BridgePage BridgeEndpoint WebViewModule)
set(TESSALY_WEBVIEW_SOURCES)
foreach(_n ${TESSALY_WEBVIEW_CLASSES})
  list(REMOVE_ITEM TESSALY_APP_SOURCES ${CMAKE_SOURCE_DIR}/platform/bridge/${_n}.cpp ${CMAKE_SOURCE_DIR}/platform/bridge/${_n}.h)
  list(APPEND TESSALY_WEBVIEW_SOURCES ${CMAKE_SOURCE_DIR}/platform/bridge/${_n}.cpp ${CMAKE_SOURCE_DIR}/platform/bridge/${_n}.h)
endforeach()
# The image code of the local slide puzzle lives in the puzzle module with OpenCV, loaded with the first puzzle.
set(TESSALY_PUZZLE_SOURCES ${CMAKE_SOURCE_DIR}/Logon/PuzzleCutter.cpp ${CMAKE_SOURCE_DIR}/Logon/PuzzleCutter.h)
list(REMOVE_ITEM TESSALY_APP_SOURCES ${TESSALY_PUZZLE_SOURCES})
if(EXISTS ${CMAKE_SOURCE_DIR}/DataCenter.cpp)
  list(APPEND TESSALY_APP_SOURCES ${CMAKE_SOURCE_DIR}/DataCenter.cpp ${CMAKE_SOURCE_DIR}/DataCenter.h)
endif()
# The pictures and style sheets, registered by the kit's AppResources for every layer above.
file(GLOB TESSALY_APP_RESOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*.qrc)
list(APPEND TESSALY_KIT_SOURCES ${TESSALY_APP_RESOURCES})

if(TESSALY_APP_SOURCES)
  add_library(tessaly_kit SHARED ${TESSALY_KIT_SOURCES})
  set_target_properties(tessaly_kit PROPERTIES AUTOUIC_SEARCH_PATHS "${CMAKE_SOURCE_DIR}" INSTALL_RPATH "$ORIGIN")
  target_include_directories(tessaly_kit PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(tessaly_kit PUBLIC tessaly_core Qt5::Network Qt5::Sql Qt5::Concurrent Qt5::DBus CURL::libcurl OpenSSL::SSL OpenSSL::Crypto PkgConfig::QRENCODE PkgConfig::XCB)
  tessaly_no_undefined(tessaly_kit)
  add_library(tessaly_app SHARED ${TESSALY_APP_SOURCES})
  set_target_properties(tessaly_app PROPERTIES AUTOUIC_SEARCH_PATHS "${CMAKE_SOURCE_DIR}" INSTALL_RPATH "$ORIGIN")
  target_include_directories(tessaly_app PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(tessaly_app PUBLIC tessaly_kit tessaly_core)
  tessaly_no_undefined(tessaly_app)
  # The web view module: everything of Qt WebEngine, and nothing of the program's own libraries (their
  # services reach it as functions), so that loading it late leaves one copy of every singleton.
  add_library(tessaly_webview SHARED ${TESSALY_WEBVIEW_SOURCES})
  target_include_directories(tessaly_webview PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(tessaly_webview PUBLIC Qt5::WebEngineWidgets Qt5::WebChannel Qt5::Network Qt5::Widgets)
  tessaly_no_undefined(tessaly_webview)
  set_target_properties(tessaly_webview PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  if(TARGET QuaZip::QuaZip)
    target_link_libraries(tessaly_kit PUBLIC QuaZip::QuaZip)
  endif()
  # The puzzle module: OpenCV and the code that uses it, nothing of the program's own libraries.
  add_library(tessaly_puzzle SHARED ${TESSALY_PUZZLE_SOURCES})
  target_include_directories(tessaly_puzzle PRIVATE ${CMAKE_SOURCE_DIR} ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(tessaly_puzzle PRIVATE Qt5::Gui ${OpenCV_LIBS})
  tessaly_no_undefined(tessaly_puzzle)
  set_target_properties(tessaly_puzzle PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} AUTOMOC OFF)
  # Platform stand-ins (shared libraries of our own) register themselves as TESSALY_PLATFORM_LIBS.
  file(GLOB _sdk_dirs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/sdk/*/CMakeLists.txt)
  foreach(_f ${_sdk_dirs})
    get_filename_component(_d ${_f} DIRECTORY)
    add_subdirectory(${_d})
  endforeach()
  if(TESSALY_UNITY_BUILD)
    set_target_properties(tessaly_core tessaly_kit tessaly_app PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TESSALY_UNITY_BATCH_SIZE})
  endif()
  get_property(_plat GLOBAL PROPERTY TESSALY_PLATFORM_LIBS)
  if(_plat)
    # The latency report (kit) drives the probe's library; the bridge and the IM channel the others.
    target_link_libraries(tessaly_kit PUBLIC ${_plat})
  endif()
else()
  add_library(tessaly_app INTERFACE)
  target_link_libraries(tessaly_app INTERFACE tessaly_core)
endif()
