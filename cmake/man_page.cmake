# Makes a compressed manual page from its scdoc text:
# cmake -DSCDOC=... -DGZIP=... -DSOURCE=page.1.scd -DOUTPUT=page.1.gz -DVERSION=... -DEPOCH=...
# -P man_page.cmake. @VERSION@ in the text becomes the version; the page carries the release
# date, not the day it was made.
file(READ ${SOURCE} text)
string(CONFIGURE "${text}" text @ONLY)
string(REGEX REPLACE "\\.gz$" "" roff ${OUTPUT})
file(WRITE ${roff}.scd "${text}")
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
execute_process(COMMAND ${SCDOC} INPUT_FILE ${roff}.scd OUTPUT_FILE ${roff}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${GZIP} -9nf ${roff} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${roff}.scd)
