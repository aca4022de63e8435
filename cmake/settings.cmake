# Build-time settings: every outside address lives here and nowhere else.
# The generated header kavel/config.h carries them into the code; the page
# gets the ones it needs substituted in at build time (www/CMakeLists.txt).
set(KAVEL_VERSION "1.6" CACHE STRING "Version text shown by the page and /getVer")
set(KAVEL_PORT 30999 CACHE STRING "Loopback port the program listens on")
# Kavel has no web presence of its own yet. Until it does, the maker's pages
# point at the local work page, and an empty update page opens nothing at exit.
set(KAVEL_MAKER_BLOG_URL "http://127.0.0.1:30999/" CACHE STRING "Maker's blog page")
set(KAVEL_MAKER_UPDATE_URL "" CACHE STRING "Maker's update page, opened at exit; empty opens nothing")
set(KAVEL_MAKER_HOME_URL "http://127.0.0.1:30999/" CACHE STRING "Maker's home page, linked from the work page")
set(KAVEL_SEARCH_HOST "search.naver.com" CACHE STRING "Host of the portal's search page")
set(KAVEL_SPELLER_HOST "m.search.naver.com" CACHE STRING "Host of the spell-checker endpoint")
set(KAVEL_HOME_HOST "www.naver.com" CACHE STRING "Host of the portal's home page")

configure_file(${CMAKE_SOURCE_DIR}/cmake/config.h.in ${CMAKE_BINARY_DIR}/generated/kavel/config.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated ${CMAKE_SOURCE_DIR})
