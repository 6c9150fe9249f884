# Shared helpers for the project's targets.

# Headers every translation unit of the project leans on; precompiled once per target.
set(TEMBRA_PCH_HEADERS
  <wx/wx.h>
  <wx/xml/xml.h>
  <wx/propgrid/propgrid.h>
  <wx/propgrid/advprops.h>
  <vector>
  <string>
  <memory>
  <functional>
  <map>
  <unordered_map>
)

function(tembra_pch target)
  target_precompile_headers(${target} PRIVATE ${TEMBRA_PCH_HEADERS})
endfunction()

# All .cpp files below DIR, found anew whenever the build runs, so new files
# need no edit of a CMakeLists.txt.
function(tembra_glob_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# Coverage feedback for the fuzz targets, in the code they reach (the two
# libraries); the tests and benchmarks that link the same libraries need none.
function(tembra_fuzz_coverage target)
  if(TEMBRA_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
