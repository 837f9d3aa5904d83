# cmake -DCONTENT=scenes -DGENERATED=build/generated -DOUT=DIR -DOWN_NOTICE=FILE
#       -DNOTICES="Name=package;..." -P PackageResources.cmake
#
# Writes the game's resource folder as a phone package holds it, in OUT:
#   the scene files, prefabs/, settings/ and resources/ of CONTENT and the
#   build's resources (sound clips, fonts, licence notices) merged into
#   resources/. The notices go to GENERATED's resources/licences/ first, so the
#   game finds them as resources whether it plays from the build or the
#   package: one per shipped library and font (its Debian copyright file),
#   ours, and an index, README.txt.
# Fails, naming it, on anything it cannot ship: a link (the package must hold
# files, not pointers into this machine) or a missing notice.
cmake_minimum_required(VERSION 3.25)
foreach(var CONTENT GENERATED OUT OWN_NOTICE NOTICES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PackageResources: ${var} is not set")
  endif()
endforeach()

file(GLOB_RECURSE links LIST_DIRECTORIES false "${CONTENT}/*" "${GENERATED}/resources/*")
foreach(f ${links})
  if(IS_SYMLINK "${f}")
    message(FATAL_ERROR "PackageResources: ${f} is a link; the package holds only files")
  endif()
endforeach()

# Written beside OUT and moved into place, so a failed run leaves no half folder.
set(staging "${OUT}.partial")
file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}")
file(GLOB entries "${CONTENT}/*.json")
file(COPY ${entries} DESTINATION "${staging}")
foreach(dir prefabs settings resources)
  if(EXISTS "${CONTENT}/${dir}")
    file(COPY "${CONTENT}/${dir}" DESTINATION "${staging}")
  endif()
endforeach()

set(licences "${GENERATED}/resources/licences")
file(REMOVE_RECURSE "${licences}")
set(index "Licence notices of what this game ships, one file each:\n\n")
file(MAKE_DIRECTORY "${licences}")
file(COPY_FILE "${OWN_NOTICE}" "${licences}/Hushaby.txt")
string(APPEND index "Hushaby.txt: the game itself, its scenes, models, pictures and sounds\n")
foreach(entry ${NOTICES})
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 package)
  set(copyright "/usr/share/doc/${package}/copyright")
  if(NOT EXISTS "${copyright}")
    message(FATAL_ERROR "PackageResources: no licence notice for ${name}: ${copyright} is missing (is ${package} installed?)")
  endif()
  file(COPY_FILE "${copyright}" "${licences}/${name}.txt")
  string(APPEND index "${name}.txt: ${name}, from the Debian package ${package}\n")
endforeach()
file(WRITE "${licences}/README.txt" "${index}")

if(EXISTS "${GENERATED}/resources")
  file(COPY "${GENERATED}/resources/" DESTINATION "${staging}/resources")
endif()

file(REMOVE_RECURSE "${OUT}")
file(RENAME "${staging}" "${OUT}")
