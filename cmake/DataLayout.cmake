# Where the programs find their shared data (help book, example programs): the data directory
# relative to bin/, so that an install moved to another prefix still works, and the configured
# absolute one. Neither is a path into the source tree.
set(ZELT_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zelt)
set(ZELT_INSTALLED_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/zelt)
file(RELATIVE_PATH ZELT_RELATIVE_DATA_DIR ${CMAKE_INSTALL_FULL_BINDIR} ${ZELT_INSTALLED_DATA_DIR})

# The build tree mirrors that layout: the programs lie one level down (frontend/, tools/), and
# links to the source's help/ and examples/ sit where an install would put them, so a program
# run from the build finds them the way an installed one does.
get_filename_component(ZELT_BUILD_DATA_DIR ${ZELT_RELATIVE_DATA_DIR} ABSOLUTE
                       BASE_DIR ${PROJECT_BINARY_DIR}/tools)
file(MAKE_DIRECTORY ${ZELT_BUILD_DATA_DIR})
foreach(data_dir help examples)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${data_dir} ${ZELT_BUILD_DATA_DIR}/${data_dir}
       SYMBOLIC COPY_ON_ERROR)
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/core/ZeltVersion.h.in
               ${PROJECT_BINARY_DIR}/generated/ZeltVersion.h @ONLY)
