# moc reads every header that its input includes, found through the target's include folders and the
# compiler's own (which CMake adds for it), only to learn the macros they define and which classes are
# QObjects. The compiler's folders hold the C and C++ libraries: nothing there is a QObject or a macro that
# moc needs. So every target's AUTOMOC runs moc through a wrapper that leaves those folders out; Qt's, the
# packages' and this tree's stay. In a cold build that cut AUTOMOC's CPU time by about 30 % (410 s to
# 290 s), and all 625 generated files were byte for byte the same. (Leaving Qt's folders out too cut it by
# nine tenths but changed five files: moc then no longer knew that QWidget is a QObject and dropped the
# registration of a QWidget* argument.) -DTESSALY_MOC_ALL_FOLDERS=ON gives moc every folder again.
option(TESSALY_MOC_ALL_FOLDERS "AUTOMOC's moc reads the compiler's own include folders too" OFF)

# Sets the wrapper as the moc of every AUTOMOC target defined in `dir` and the folders below it.
function(tessaly_moc_wrapper dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_automoc ${_t} AUTOMOC)
    if(_automoc)
      set_property(TARGET ${_t} PROPERTY AUTOMOC_EXECUTABLE ${TESSALY_MOC_WRAPPER})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_d ${_subdirs})
    tessaly_moc_wrapper(${_d})
  endforeach()
endfunction()

if(NOT TESSALY_MOC_ALL_FOLDERS AND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  # One shell pattern that matches "-I<folder>" for each of the compiler's folders, exactly.
  set(TESSALY_MOC_DROPPED "")
  foreach(_d ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    if(TESSALY_MOC_DROPPED)
      string(APPEND TESSALY_MOC_DROPPED "|")
    endif()
    string(APPEND TESSALY_MOC_DROPPED "\"-I${_d}\"")
  endforeach()
  get_target_property(TESSALY_QT_MOC Qt5::moc IMPORTED_LOCATION)
  set(TESSALY_MOC_WRAPPER ${CMAKE_BINARY_DIR}/moc_wrapper)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc_wrapper.sh.in ${TESSALY_MOC_WRAPPER} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  tessaly_moc_wrapper(${CMAKE_SOURCE_DIR})
endif()
