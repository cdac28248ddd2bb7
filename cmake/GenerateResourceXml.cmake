# Writes a GResource description listing every file of the built UI.
# Usage: cmake -DDIST=<folder> -DOUT=<file.xml> -P GenerateResourceXml.cmake
file(GLOB_RECURSE files RELATIVE "${DIST}" "${DIST}/*")
list(SORT files)
set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"/app/terravo/ui\">\n")
foreach(f IN LISTS files)
  # Map data is large and compresses well; the lookup inflates it transparently.
  if(f MATCHES "\\.(json|js|mjs|css|svg|html)$")
    string(APPEND xml "    <file compressed=\"true\">${f}</file>\n")
  else()
    string(APPEND xml "    <file>${f}</file>\n")
  endif()
endforeach()
string(APPEND xml "  </gresource>\n</gresources>\n")
file(WRITE "${OUT}" "${xml}")
