# The one place that finds wine and sets its environment, sourced by every
# script that runs a Windows program: `wine` and `wineserver` name the
# programs, WINEPREFIX stays as the caller set it. Debian's wine64 package
# installs the loader without the "wine" wrapper.
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# Wine's own messages, and its .NET and web-page installers, which a fresh
# prefix would offer, stay out of the tests.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
