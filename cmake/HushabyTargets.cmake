function(hushaby_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(HUSHABY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One static library per top folder; sources are every .cpp below it. Game
# folders link only the engine (see tests/CMakeLists.txt for why).
function(hushaby_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a folder with nothing in it yet
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  hushaby_warnings(${name})
  hushaby_fuzz_coverage(${name})
endfunction()

# libFuzzer's coverage, for the code a fuzz target reaches: our libraries and
# the targets (not the tests: clang 14 cannot instrument some coroutines).
function(hushaby_fuzz_coverage target)
  if(HUSHABY_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
