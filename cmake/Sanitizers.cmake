# IRR_SANITIZE applies to everything we compile, so the tests, the library code
# and the simulated unit are instrumented together.
if(IRR_SANITIZE)
  string(REPLACE ";" "," _irr_san "${IRR_SANITIZE}")
  add_compile_options(-fsanitize=${_irr_san} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${_irr_san})
  if("undefined" IN_LIST IRR_SANITIZE)
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()
