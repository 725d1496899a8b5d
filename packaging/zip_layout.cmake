# Run by cpack after staging the zip's files: moves the programs out of bin\
# to the top of the zip, beside README.txt.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/bin/*")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  file(RENAME "${program}" "${CPACK_TEMPORARY_DIRECTORY}/${name}")
endforeach()
file(REMOVE_RECURSE "${CPACK_TEMPORARY_DIRECTORY}/bin")
