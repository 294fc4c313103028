# CALYXON_SANITIZE=address builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# CALYXON_SANITIZE=thread with ThreadSanitizer.
if(CALYXON_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(CALYXON_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT CALYXON_SANITIZE STREQUAL "")
  message(FATAL_ERROR "CALYXON_SANITIZE must be address, thread or empty")
endif()
