# whiten_svg.cmake: rewrites every colour of an SVG icon to white, so the programs can tint it.
# Run by data/CMakeLists.txt at build time: cmake -DIN=source.svg -DOUT=white.svg -P whiten_svg.cmake
#
# Breeze symbolic icons take their colour from the ColorScheme stylesheet (color:#232629 used
# through currentColor) and sometimes from plain fill, stroke or stop colours. Every hexadecimal
# colour that follows a property or attribute becomes #ffffff; references such as url(#id) follow
# a parenthesis and stay untouched. Opacity is kept, so half-transparent parts stay half-transparent.
file(READ "${IN}" svg)
string(REGEX REPLACE "([:=\"'] *)#[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]([0-9a-fA-F][0-9a-fA-F][0-9a-fA-F])?([^0-9a-zA-Z_-])"
  "\\1#ffffff\\3" svg "${svg}")
string(REGEX REPLACE "(fill|stroke|stop-color|color)([:=] *\"?)(black|currentColor)" "\\1\\2#ffffff" svg "${svg}")
file(WRITE "${OUT}" "${svg}")
