# Runs within `cmake --install`: writes the browsers' manifests naming the host where this
# install puts it. The prefix given at install time counts; DESTDIR does not, since the
# browsers see the installed system without it. Set before including: MAVIX_MANIFEST_TEMPLATES
# (the folder of chromium.json.in and firefox.json.in), MAVIX_MANIFEST_NAME, MAVIX_INSTALLED_HOST
# (relative to the prefix unless absolute) and MAVIX_MANIFEST_DESTINATION (relative to it).
set(host "${MAVIX_INSTALLED_HOST}")
if(NOT IS_ABSOLUTE "${host}")
  set(host "${CMAKE_INSTALL_PREFIX}/${host}")
endif()
# The path is a JSON string.
string(REPLACE "\\" "\\\\" host "${host}")
string(REPLACE "\"" "\\\"" host "${host}")
set(destination "${MAVIX_MANIFEST_DESTINATION}")
if(NOT IS_ABSOLUTE "${destination}")
  set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
endif()
foreach(browser chromium firefox)
  file(READ "${MAVIX_MANIFEST_TEMPLATES}/${browser}.json.in" manifest)
  string(REPLACE "@MAVIX_INSTALLED_WEB_HOST@" "${host}" manifest "${manifest}")
  set(written "${MAVIX_MANIFEST_TEMPLATES}/for-install/${browser}/${MAVIX_MANIFEST_NAME}")
  file(WRITE "${written}" "${manifest}")
  file(INSTALL "${written}" DESTINATION "${destination}/${browser}")
endforeach()
