# The service benchmark against the real plot engine: the core loads the
# engine from the build's plug-ins folder; the benchmark links the same
# library for the engine's plotter configuration writer.
if(TARGET vantrel_plot_server_engine_bench)
  target_link_libraries(vantrel_plot_server_engine_bench PRIVATE ZanPlotter)
endif()
