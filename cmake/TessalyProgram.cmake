# The program: main.cpp over the two libraries. The crash-hook library and the platform stand-ins are
# shared libraries found through RUNPATH; the crash handler and the installation file lie beside it.
add_executable(Tessaly ${CMAKE_SOURCE_DIR}/main.cpp)
target_link_libraries(Tessaly PRIVATE tessaly_app tessaly_core Fendral)
get_property(_tessaly_plat GLOBAL PROPERTY TESSALY_PLATFORM_LIBS)
set_target_properties(Tessaly PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  INSTALL_RPATH "$ORIGIN"
  BUILD_RPATH_USE_ORIGIN OFF)
add_dependencies(Tessaly crashpad_handler tessaly_webview tessaly_puzzle)

# The captcha helper: the web slider page in a process of its own, taken into the client's window
# (Logon/CaptchaWebProcess); it lies beside the program, which finds it there.
add_executable(TessalyCaptcha ${CMAKE_SOURCE_DIR}/captchahelper/CaptchaHelperMain.cpp)
target_link_libraries(TessalyCaptcha PRIVATE tessaly_app tessaly_core)
set_target_properties(TessalyCaptcha PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  INSTALL_RPATH "$ORIGIN"
  BUILD_RPATH_USE_ORIGIN OFF)
add_dependencies(TessalyCaptcha tessaly_webview)
add_dependencies(Tessaly TessalyCaptcha)

# The desktop entry that hands qvm:// call-ups to the program, for the build tree and for installs.
set(TESSALY_EXEC $<TARGET_FILE:Tessaly>)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/Tessaly.desktop.in)
file(READ ${CMAKE_SOURCE_DIR}/cmake/Tessaly.desktop.in _desktop)
string(REPLACE "@TESSALY_EXEC@" "$<TARGET_FILE:Tessaly>" _desktop "${_desktop}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/Tessaly.desktop CONTENT "${_desktop}")

set(_tessaly_dir lib/tessaly)
install(TARGETS Tessaly TessalyCaptcha tessaly_core tessaly_kit tessaly_app Fendral ${_tessaly_plat} crashpad_handler tessaly_webview tessaly_puzzle
  RUNTIME DESTINATION ${_tessaly_dir}
  LIBRARY DESTINATION ${_tessaly_dir})
# The development installation file; the package carries the system's instead (cmake/TessalyPackage.cmake).
install(FILES ${CMAKE_BINARY_DIR}/installation.ini DESTINATION ${_tessaly_dir} COMPONENT local_installation)
# The meeting engine draws its participant marks from meeting/*.svg beside the program.
file(GLOB _engine_marks CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/meeting/*.svg)
file(COPY ${_engine_marks} DESTINATION ${CMAKE_BINARY_DIR}/meeting)
install(FILES ${_engine_marks} DESTINATION ${_tessaly_dir}/meeting)
install(CODE "
  set(TESSALY_EXEC \"\${CMAKE_INSTALL_PREFIX}/${_tessaly_dir}/Tessaly\")
  configure_file(\"${CMAKE_SOURCE_DIR}/cmake/Tessaly.desktop.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/Tessaly.desktop\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/Tessaly.desktop\")
")

include(cmake/TessalyPackage.cmake)
