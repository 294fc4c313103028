# Makes the manual a second time into <work> and checks that its help.zip has the same
# bytes as the build's: cmake -Dmake=<MakeManual.cmake> -Dreference=<help.zip> -Dwork=<dir>
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND ${CMAKE_COMMAND} -Dstage=${work}/stage -Dzip=${work}/help.zip -P ${make}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${reference} ${work}/help.zip
  RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "a second build of the manual gives other bytes than ${reference}")
endif()
file(REMOVE_RECURSE ${work})
