# Compressor, modulation and reverb pages of the editor view.

irr_add_test(pages_dynamics_test LABELS pages
  SOURCES pages_dynamics_test.cpp effect_pages_main.cpp
  LIBS ireditor)

irr_add_test(pages_modulation_test LABELS pages
  SOURCES pages_modulation_test.cpp effect_pages_main.cpp
  LIBS ireditor)

irr_add_test(pages_reverb_test LABELS pages
  SOURCES pages_reverb_test.cpp effect_pages_main.cpp
  LIBS ireditor)

irr_add_test(pages_effects_e2e_test LABELS pages e2e
  SOURCES pages_effects_e2e_test.cpp effect_pages_main.cpp
  LIBS ireditor irtestsupport)
