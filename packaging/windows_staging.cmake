# Run by cpack after staging the Windows programs and texts (zip and setup):
# signs the programs when make package was given a certificate and key
# (scripts/sign-windows.sh), then dates every staged file SOURCE_DATE_EPOCH,
# as the setup program stores the times of the files it installs.
# The setup's programs are in bin\, the zip's at its top.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/bin/*.exe" "${CPACK_TEMPORARY_DIRECTORY}/*.exe")
execute_process(COMMAND "${CPACK_IDENTSTRIP_SIGN}" ${programs} COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
