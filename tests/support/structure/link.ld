/* One block from 0x80010000: code, then read-only data, then data, as a PS-X EXE holds
   them. */
ENTRY(_start)
SECTIONS
{
  . = 0x80010000;
  .text : { *(.text.unlikely .text.*_unlikely .text.unlikely.*) *(.text.startup .text.startup.*) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) *(.sdata .sdata.*) }
  .bss : { *(.sbss .sbss.* .bss .bss.* COMMON) }
  /DISCARD/ : { *(.MIPS.abiflags) *(.reginfo) *(.pdr) *(.comment) *(.note .note.*) *(.gnu.attributes) *(.mdebug.*) }
}
