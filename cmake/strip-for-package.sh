#!/bin/sh
# The package's strip: the debug information and symbols, and the compiler's version notes
# (.comment), as distributions strip their programs.
exec strip --remove-section=.comment "$@"
