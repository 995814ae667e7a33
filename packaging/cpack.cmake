# The Debian packages, through CPack's DEB generator (`cmake --build BUILD --target
# package`, best from a Release tree configured with -DCMAKE_INSTALL_PREFIX=/usr):
#   flowrig_<version>_<arch>.deb          the programs, desktop integration, manual and
#                                         help pages, licence (install components program,
#                                         desktop, manual)
#   python3-flowrig_<version>_<arch>.deb  the Python module (component python); it needs
#                                         no Qt, so a cluster node can take it alone
# Dependencies on shared libraries come from dpkg-shlibdeps (dpkg-dev).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flowrig)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Flowrig developers")
set(CPACK_PACKAGE_CONTACT "The Flowrig developers <developers@flowrig.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://flowrig.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENTS_ALL program desktop manual)
foreach(component program desktop manual)
  string(TOUPPER ${component} upper)
  set(CPACK_COMPONENT_${upper}_GROUP main)
endforeach()
set(CPACK_DEBIAN_MAIN_PACKAGE_NAME flowrig)
set(CPACK_DEBIAN_MAIN_PACKAGE_SECTION science)
# A description's first line is the package's synopsis; CPack wraps the rest.
set(CPACK_DEBIAN_MAIN_DESCRIPTION "process-flow simulator
Lay out a small process line on a canvas from equipment icons (pumps, vessels, control
valves, divert valves and flowmeters), link them in their property dialogs, annotate the
drawing and run a timed simulation whose results grid, trend charts and results file
record the flows and levels.

flowrig-run runs a design without a window, for batch runs and studies.")

if(TARGET flowrig_python)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_COMPONENT_PYTHON_GROUP python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-flowrig)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # The module is built for one minor version of the interpreter.
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\1" major ${FLOWRIG_PYTHON_VERSION})
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" minor ${FLOWRIG_PYTHON_VERSION})
  math(EXPR next_minor "${minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${major}.${minor}~), python3 (<< ${major}.${next_minor}), python3-numpy")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS python3-pandas)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS python3-distributed)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "process-flow simulator - Python module
The module flowrig loads Flowrig designs, changes their fields as flowrig-run --set
does, runs them without a window and returns every step's values as numpy arrays or a
pandas DataFrame, for notebooks and parameter sweeps.")
endif()

include(CPack)

# The packages built from a Release tree of their own, installed with apt into a fresh
# minimal Debian root, and run there. The longest test: it starts first and runs beside
# the others (its wait is mostly on the network).
if(FLOWRIG_TESTS AND FLOWRIG_GUI)
  add_test(NAME package_installs_on_debian
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/package_test.sh ${PROJECT_SOURCE_DIR}
      ${PROJECT_BINARY_DIR}/package-test)
  set_tests_properties(package_installs_on_debian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900
    COST 10000)
endif()
