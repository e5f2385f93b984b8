# Lays out the sample installation package from the built programs:
#   cmake -DPACKAGE=<out> -DSOURCE=<repository> -DPROGRAMS=<client folder of the build>
#         -DTOOLS=<tools folder of the build> -P MakePackage.cmake
# <out>/Setup.exe, Resource/ (Install.qvr, license.html, the installer's pictures) and Client/
# (the client programs, the portal, UnInstall.exe when it is built, Resource/ for the uninstaller,
# Config/ with the portal's skin, data/System.ini and the user database data/KQD.db).
foreach(var PACKAGE SOURCE PROGRAMS TOOLS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MakePackage.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${PACKAGE}")
file(MAKE_DIRECTORY "${PACKAGE}/Client/data")

file(COPY "${PROGRAMS}/Setup.exe" DESTINATION "${PACKAGE}")
file(COPY "${SOURCE}/sample/package/Resource" DESTINATION "${PACKAGE}")

# The client tree: the sample client folder, the package's own additions and the programs.
file(COPY "${SOURCE}/sample/client/" DESTINATION "${PACKAGE}/Client")
file(COPY "${SOURCE}/sample/package/Client/" DESTINATION "${PACKAGE}/Client")
file(COPY "${SOURCE}/sample/package/Resource/Install.qvr" DESTINATION "${PACKAGE}/Client/Resource")
foreach(program ZvnCntUpd.exe ZvnCntUpdEx.exe ZorvanJG.exe KW.exe UnInstall.exe)
  if(EXISTS "${PROGRAMS}/${program}")
    file(COPY "${PROGRAMS}/${program}" DESTINATION "${PACKAGE}/Client")
  endif()
endforeach()

execute_process(COMMAND "${TOOLS}/zvn_artwork" --package "${PACKAGE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "zvn_artwork failed: ${result}")
endif()
execute_process(COMMAND "${TOOLS}/zvn_dbtool" --create "${PACKAGE}/Client/data/KQD.db"
                        --sql "${SOURCE}/sample/package/KQD.sql" RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "zvn_dbtool failed: ${result}")
endif()
message(STATUS "sample package in ${PACKAGE}")
