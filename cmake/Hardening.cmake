# Debian's hardening flags (fortify, stack protector, RELRO with BIND_NOW; the compiler makes PIE)
# for the optimised Linux builds, as dpkg-buildflags gives them. Its -ffile-prefix-map maps the
# folder it runs in, the source tree, out of the binaries. Sets KRC_HARDENED.
find_program(KRC_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${KRC_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses optimisation and debugging information.
    list(FILTER flags EXCLUDE REGEX "^-(g|O[0-3s]?)$")
    set(krc_hardening_${kind} ${flags})
endforeach()
# Later dpkg-buildflags add this one too. Not -fcf-protection: Debian 12's C start files carry no
# CET marking, so no program linked there is marked, whatever its own code.
list(APPEND krc_hardening_CXXFLAGS -fstack-clash-protection)
# For every target, also those Qt adds for the resources.
set(krc_optimised $<CONFIG:Release,RelWithDebInfo>)
add_compile_options("$<${krc_optimised}:${krc_hardening_CPPFLAGS};${krc_hardening_CXXFLAGS}>")
add_link_options("$<${krc_optimised}:${krc_hardening_LDFLAGS}>")
set(KRC_HARDENED ON)
