# velarion_forbid_links(TARGET PATTERN WHY): stops the configure when TARGET
# links a library matching PATTERN, so that a layer's dependency rule cannot
# erode one include at a time. Checked at the end of the directory, when
# every target_link_libraries of TARGET has run.
function(velarion_forbid_links target pattern why)
  # A deferred call's arguments are read when it runs: bake them in now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL _velarion_check_links [[${target}]] [[${pattern}]] [[${why}]])")
endfunction()

function(_velarion_check_links target pattern why)
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "${pattern}")
      message(FATAL_ERROR "${target} must not link ${why} (found ${lib})")
    endif()
  endforeach()
endfunction()
