# The shared data the programs find at run time (see core/files/DataDir.h), the manual pages, the
# bash completions and the package's documentation.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION ${ZELT_DATA_DIR}/help)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZELT_DATA_DIR}/examples)

# Debian compresses manual pages and change logs with gzip at its best, without a time stamp.
find_program(GZIP gzip REQUIRED)
function(zelt_gzip source output)
  add_custom_command(OUTPUT ${output}
      COMMAND ${GZIP} -9nc ${source} > ${output}
      DEPENDS ${source}
      COMMENT "Compressing ${source}")
endfunction()

set(compressed)
foreach(page zelt zelt-run zelt-sim)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in
                 ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  zelt_gzip(${PROJECT_BINARY_DIR}/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  list(APPEND compressed ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# A native package's change log: its newest entry must be this version.
set(changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
file(STRINGS ${changelog} newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^zelt \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog: the newest entry is not ${PROJECT_VERSION}")
endif()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/doc)
zelt_gzip(${changelog} ${PROJECT_BINARY_DIR}/doc/changelog.gz)
list(APPEND compressed ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_target(zelt_compressed_docs ALL DEPENDS ${compressed})

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zelt)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
              ${PROJECT_BINARY_DIR}/doc/changelog.gz
              ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${doc_dir})

# Loaded by bash-completion when the command is first completed.
install(FILES ${PROJECT_SOURCE_DIR}/tools/completion/zelt-run
              ${PROJECT_SOURCE_DIR}/tools/completion/zelt-sim
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
