# The shared data the programs find at run time (see core/DataDir.h), and the manual pages.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION ${ZELT_DATA_DIR}/help)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZELT_DATA_DIR}/examples)

foreach(page zelt zelt-run zelt-sim)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in
                 ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
