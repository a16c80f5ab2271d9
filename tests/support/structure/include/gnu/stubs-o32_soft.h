/* The cross C library's headers ask for this file under -msoft-float and ship only the
   hard-float one; the programs built here link no C library, so it declares nothing. */
