# Project-wide warning flags, applied to our own targets through calyxon_warnings().
add_library(calyxon_warnings INTERFACE)
target_compile_options(calyxon_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
  -Wimplicit-fallthrough)
if(CALYXON_WERROR)
  target_compile_options(calyxon_warnings INTERFACE -Werror)
endif()

function(calyxon_target target)
  target_link_libraries(${target} PRIVATE calyxon_warnings)
endfunction()
