# Run by cmake -P from web/CMakeLists.txt: copies the program's .js and .wasm and Qt's loader beside
# the page's own files, renders the icons, names every file in the service worker with a version
# made from their contents, and compresses the large files.
cmake_path(GET PROGRAM PARENT_PATH program_dir)
cmake_path(GET PROGRAM STEM program)
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
file(COPY ${program_dir}/${program}.js ${program_dir}/${program}.wasm ${program_dir}/qtloader.js
    ${PAGE}/index.html ${PAGE}/page.js DESTINATION ${SITE})
# The licence of the face the program carries goes wherever the program goes as files.
file(COPY ${FONT_LICENSE} DESTINATION ${SITE})
file(COPY_FILE ${ICONS}/keldmark.svg ${SITE}/icon.svg)
file(COPY_FILE ${ICONS}/keldmark-32.png ${SITE}/icon-32.png)
foreach(side 180 192 512)
    execute_process(COMMAND ${RSVG_CONVERT} -w ${side} -h ${side} -o ${SITE}/icon-${side}.png
        ${ICONS}/keldmark.svg COMMAND_ERROR_IS_FATAL ANY)
endforeach()
configure_file(${PAGE}/manifest.webmanifest.in ${SITE}/manifest.webmanifest @ONLY)

# The service worker keeps every file for offline use; a new build is a new version.
file(GLOB site_files RELATIVE ${SITE} ${SITE}/*)
list(SORT site_files)
set(digests "")
set(KRC_SITE_FILES "")
foreach(name IN LISTS site_files)
    file(SHA256 ${SITE}/${name} digest)
    string(APPEND digests "${name} ${digest}\n")
    string(APPEND KRC_SITE_FILES "    './${name}',\n")
endforeach()
string(SHA256 KRC_SITE_VERSION "${digests}")
string(SUBSTRING ${KRC_SITE_VERSION} 0 16 KRC_SITE_VERSION)
configure_file(${PAGE}/sw.js.in ${SITE}/sw.js @ONLY)

# Compressed copies of what is worth it, for a host to send with Content-Encoding.
file(GLOB site_files ${SITE}/*.wasm ${SITE}/*.js ${SITE}/*.html ${SITE}/*.svg ${SITE}/*.webmanifest)
foreach(file IN LISTS site_files)
    file(SIZE ${file} size)
    if(size GREATER 1024)
        execute_process(COMMAND ${BROTLI} --best --force --keep --output=${file}.br ${file}
            COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND ${GZIP} --best --no-name --force --keep ${file}
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
