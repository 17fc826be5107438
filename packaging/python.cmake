# The package python3-zemrak: the Python module where Debian's python3 finds it.
if(TARGET zemrak-python)
  set(ZEMRAK_PYTHON_DESTINATION lib/python3/dist-packages/zemrak)
  install(TARGETS zemrak-python LIBRARY DESTINATION ${ZEMRAK_PYTHON_DESTINATION}
    COMPONENT python)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/python/zemrak/ DESTINATION ${ZEMRAK_PYTHON_DESTINATION}
    COMPONENT python FILES_MATCHING PATTERN "*.py" PATTERN "*.pyi"
    PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-zemrak COMPONENT python)

  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-zemrak)
  set(CPACK_DEBIAN_PYTHON_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # The extension is built for this Python's ABI.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${ZEMRAK_PYTHON_VERSION}), python3 (<< ${ZEMRAK_PYTHON_NEXT_VERSION}), python3-numpy")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS zemrak)
  set(CPACK_COMPONENT_PYTHON_DISPLAY_NAME "ZEMRAK for programs that play")
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION
    "ZEMRAK as a Python module and Gymnasium environment
The single-screen flight game ZEMRAK for programs that learn or search:
zemrak.Machine runs the game a frame at a time, exactly as zemrak-replay
does, with its trace line and save states; zemrak.Env is one flight as a
Gymnasium-style environment, and zemrak.VectorEnv steps many flights at once
on C++ threads.")
endif()
