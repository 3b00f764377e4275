# cmake -DCHMCMD=… -DPROJECT=…/help.hhp -DOUTPUT=…/help.chm -DWORK=<dir> -P compilehelp.cmake
# Runs chmcmd in WORK (where it writes the compiled file the project names) and moves the
# result to OUTPUT. chmcmd can end with status 0 having written nothing, so the file is checked.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CHMCMD} ${PROJECT} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(made ${WORK}/help.chm)
if(NOT status EQUAL 0 OR NOT EXISTS ${made})
  message(FATAL_ERROR "chmcmd failed (${status}):\n${out}")
endif()
file(SIZE ${made} size)
if(size EQUAL 0)
  message(FATAL_ERROR "chmcmd wrote an empty help file:\n${out}")
endif()
file(COPY_FILE ${made} ${OUTPUT})
