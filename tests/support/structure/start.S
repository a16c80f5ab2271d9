# The entry of every program of the corpus: a stack, main, then a loop that never ends,
# as a PlayStation program that has nothing to return to.
	.set	noreorder
	.text
	.globl	_start
	.type	_start, @function
_start:
	lui	$sp, 0x801f
	jal	main
	ori	$sp, $sp, 0xfff0
1:	b	1b
	nop
	.size	_start, .-_start
