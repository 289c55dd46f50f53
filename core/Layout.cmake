# The folders of core/ as libraries, lowest first; each may use only the folders it names
# (cmake/CoreLayout.cmake checks that its sources include nothing else).
zelt_core_library(files LINK zelt_wx_base)            # reading and writing files, the data dir
zelt_core_library(language)                            # program text to Program
zelt_core_library(clock LINK Threads::Threads)         # the clocks the waits run on
zelt_core_library(settings DEPENDS files LINK zelt_wx_base)  # the user's settings
zelt_core_library(serial LINK zelt_wx_base Threads::Threads)  # the serial line
zelt_core_library(generator DEPENDS clock serial)      # the generator's protocol and models
zelt_core_library(engine DEPENDS clock generator language LINK Threads::Threads)  # check and play
zelt_core_library(display DEPENDS engine language)     # the labels of a run
zelt_core_library(timeline DEPENDS clock display engine generator language)  # schedule, pictures
zelt_core_library(session DEPENDS engine generator serial timeline)  # the start of a run
zelt_core_library(control DEPENDS engine timeline LINK Threads::Threads)  # the control socket
