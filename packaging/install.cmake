# What `cmake --install` puts in place, by component: `program` (the two programs),
# `desktop` (launcher entry, design file type, software-centre description, icons),
# `manual` (manual pages, help pages, licence) and `python` (the module, python/).
# The Debian package flowrig holds the first three, python3-flowrig the last.

install(TARGETS flowrig-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
if(FLOWRIG_GUI)
  install(TARGETS flowrig RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
endif()

# Desktop integration: the launcher entry, the design file type, the software-centre
# description and the application icon.
if(FLOWRIG_GUI)
  install(FILES resources/flowrig.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT desktop)
  install(FILES resources/flowrig-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME flowrig.xml COMPONENT desktop)
  install(FILES resources/flowrig.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    RENAME example.flowrig.Flowrig.metainfo.xml COMPONENT desktop)
  install(FILES resources/flowrig.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT desktop)
  foreach(side 16 24 32 48 64 128 256)
    install(FILES resources/icons/flowrig-${side}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
      RENAME flowrig.png COMPONENT desktop)
  endforeach()
  # The help pages the window shows, also as files for a browser.
  install(DIRECTORY resources/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/flowrig/html
    COMPONENT manual)
endif()

# The licence, where Debian keeps each package's.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/flowrig
  COMPONENT manual)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-flowrig
  COMPONENT python)
