# WAV reader: libsndfile's parse of outside bytes, our reading on top of it and
# the spectrum loader. Their own sources are compiled into the target so that
# libFuzzer sees their coverage.
add_executable(fuzz_wave_reader
  "${CMAKE_CURRENT_LIST_DIR}/wave_reader_fuzz.cpp"
  "${PROJECT_SOURCE_DIR}/src/signal/wav/WaveIn.cpp"
  "${PROJECT_SOURCE_DIR}/src/signal/wav/UnpaddedChunks.cpp"
  "${PROJECT_SOURCE_DIR}/src/signal/dsp/Resample.cpp"
  "${PROJECT_SOURCE_DIR}/src/signal/spectra/Spectrum.cpp"
  "${PROJECT_SOURCE_DIR}/src/signal/wav/HopReader.cpp"
  "${PROJECT_SOURCE_DIR}/src/signal/dsp/Fft.cpp")
target_include_directories(fuzz_wave_reader PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_compile_options(fuzz_wave_reader PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer
  -fno-sanitize-recover=undefined)
target_link_options(fuzz_wave_reader PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_wave_reader PRIVATE PkgConfig::SNDFILE PkgConfig::SOXR PkgConfig::FFTW3 Threads::Threads)
set_target_properties(fuzz_wave_reader PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
irr_warnings(fuzz_wave_reader)
