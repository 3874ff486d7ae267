; Subroutines
;****************************************

;*************************

EEEXT_WRITE
	MOVLW 0	; at most 256 tries
	BSF FSR,5	; Bank 1
	MOVWF SYS_TMP9
EEEXT_WRITE_AGAIN
	MOVLW B'00000000'
	GOTO EEEXT0

;*************************

EEEXT_READ
	MOVLW 0	; at most 256 tries
	BSF FSR,5	; Bank 1
	MOVWF SYS_TMP9
EEEXT_READ_AGAIN
	MOVLW B'00010011'

EEEXT0
	BSF FSR,5	; Bank 1
	MOVWF SYS_TMP3	; step
	MOVLW B'10100000'	; write control
	IORWF SYS_TMP6,W	; slave adress

;************************** Byte out *****************************

EEEXT_OUTBYTE
	BSF FSR,5	; Bank 1
	MOVWF SYS_TMP2
	MOVLW 8
	MOVWF SYS_TMP1

;************************** Start *****************************
	; SDA low

	BCF GPIO,0
	BCF SYS_TRISA,0
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 4µ
	GOTO $+1
	GOTO $+1
EEEXT_OB1
	; SCL low

	BCF GPIO,1
	BSF FSR,5	; Bank 1
	BCF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO
	RLF SYS_TMP2,F
	BTFSS STATUS,CARRY
	GOTO EEEXT_OB0
	; SDA high

	BSF SYS_TRISA,0
	MOVF SYS_TRISA,W
	TRIS GPIO
	GOTO EEEXT_OB2
EEEXT_OB0
	; SDA low

	BCF GPIO,0
	BSF FSR,5	; Bank 1
	BCF SYS_TRISA,0
	MOVF SYS_TRISA,W
	TRIS GPIO
EEEXT_OB2
; Delay 2µ
	GOTO $+1
	; SCL high

	BSF FSR,5	; Bank 1
	BSF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 4µ
	GOTO $+1
	GOTO $+1
	DECFSZ SYS_TMP1,F
	GOTO EEEXT_OB1

;*********  Acknowledge Check ************
	; SCL low

	BCF GPIO,1
	BCF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO
	; SDA high

	BSF SYS_TRISA,0
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 3µ
	GOTO $+1
	NOP
	; SCL high

	BSF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 3µ
	GOTO $+1
	NOP
	BTFSS GPIO,0	; SDA
	GOTO EEEXTACK
	BSF SYS_TMP3,7	; no acknowledge
EEEXTACK
	; SCL low

	BCF GPIO,1
	BSF FSR,5	; Bank 1
	BCF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO
	BTFSC SYS_TMP3,7	; stop bit if error
	GOTO EEEXT_STOP

;*********** Next step ********************
	MOVF SYS_TMP3,W
	ANDLW B'00001111'
	BTFSC STATUS,ZERO
	GOTO EEEXT_WRADR	; 0 = SEND_ADRESS
	XORLW 1
	BTFSC STATUS,ZERO
	GOTO EEEXT_WRDATA	; 1 = SEND_DATA
	XORLW 3
	BTFSC STATUS,ZERO
	GOTO EEEXT_STOP	; 2 = SEND_STOP
	XORLW 1
	BTFSC STATUS,ZERO
	GOTO EEEXT_WRADR	; 3 = SEND_ADRESS
	XORLW 7
	BTFSC STATUS,ZERO
	GOTO EEEXT_INITREAD	; 4 = INIT_READ
	GOTO EEEXT_RDDATA	; 5 = READ_DATA

; Send adress
EEEXT_WRADR
	BSF FSR,5	; Bank 1
	INCF SYS_TMP3,F	; increment offset
	MOVF SYS_TMP4,W	; contains adress
	GOTO EEEXT_OUTBYTE

; Send data
EEEXT_WRDATA
	BSF FSR,5	; Bank 1
	INCF SYS_TMP3,F	; increment offset
	MOVF SYS_TMP5,W	; contains data
	GOTO EEEXT_OUTBYTE

; Init Read: stop, then a start with the read control byte
EEEXT_INITREAD
	; SDA low

	BCF GPIO,0
	BSF FSR,5	; Bank 1
	BCF SYS_TRISA,0
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 4µ
	GOTO $+1
	GOTO $+1
	; SCL high

	BSF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 4µ
	GOTO $+1
	GOTO $+1
	; SDA high

	BSF SYS_TRISA,0
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 4µ
	GOTO $+1
	GOTO $+1
	INCF SYS_TMP3,F	; increment offset
	MOVLW B'10100001'	; init read
	IORWF SYS_TMP6,W	; slave adress
	GOTO EEEXT_OUTBYTE

; Read Data
EEEXT_RDDATA
	; SDA high

	BSF FSR,5	; Bank 1
	BSF SYS_TRISA,0
	MOVF SYS_TRISA,W
	TRIS GPIO
	MOVLW 8	; set counter
	MOVWF SYS_TMP1
EEEXT_RD0
	; SCL high

	BSF FSR,5	; Bank 1
	BSF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 4µ
	GOTO $+1
	GOTO $+1
	BCF STATUS,CARRY
	BTFSC GPIO,0	; SDA
	BSF STATUS,CARRY
	RLF SYS_TMP5,F
	; SCL low

	BCF GPIO,1
	BCF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 2µ
	GOTO $+1
	DECFSZ SYS_TMP1,F
	GOTO EEEXT_RD0
; no acknowledge after the byte
	; SDA high

	BSF SYS_TRISA,0
	MOVF SYS_TRISA,W
	TRIS GPIO
	; SCL high

	BSF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 3µ
	GOTO $+1
	NOP
	; SCL low

	BCF GPIO,1
	BCF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO

;*************  Generate a STOP bit and RETURN  ***********
EEEXT_STOP
	; SDA low

	BCF GPIO,0
	BSF FSR,5	; Bank 1
	BCF SYS_TRISA,0
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 4µ
	GOTO $+1
	GOTO $+1
	; SCL high

	BSF SYS_TRISA,1
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 4µ
	GOTO $+1
	GOTO $+1
	; SDA high

	BSF SYS_TRISA,0
	MOVF SYS_TRISA,W
	TRIS GPIO
; Delay 4µ
	GOTO $+1
	GOTO $+1
	BTFSS SYS_TMP3,7
	RETURN
	DECFSZ SYS_TMP9,F	; again
	GOTO EEEXT_AGAIN
	RETURN	; given up: SYS_TMP3,7 stays set
EEEXT_AGAIN
	BSF FSR,5	; Bank 1
	BTFSC SYS_TMP3,4
	GOTO EEEXT_READ_AGAIN
	GOTO EEEXT_WRITE_AGAIN

;***************************************************
; EE-Modul -> EE1
;***************************************************

WRITE_EE1
	MOVLW 4	; set Busadress
	BSF FSR,5	; Bank 1
	MOVWF SYS_TMP6

	MOVLW 1
	MOVWF SYS_TMP4
	MOVLW 165	; checksum start
	MOVWF SYS_TMP8

	MOVLW 4	; at most four writes
	MOVWF SYS_TMP7
WRITE_EE1_LABEL0
	BCF FSR,5	; Bank 0
	MOVF A,W
	BSF FSR,5	; Bank 1
	MOVWF SYS_TMP5
	CALL EEEXT_WRITE
	BSF FSR,5	; Bank 1
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	CALL EEEXT_READ
	BSF FSR,5	; Bank 1
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	BCF FSR,5	; Bank 0
	MOVF A,W	; verify
	BSF FSR,5	; Bank 1
	SUBWF SYS_TMP5,W
	BTFSC STATUS,ZERO
	GOTO WRITE_EE1_OK0
	DECFSZ SYS_TMP7,F
	GOTO WRITE_EE1_LABEL0
WRITE_EE1_OK0
	BCF FSR,5	; Bank 0
	MOVF A,W
	BSF FSR,5	; Bank 1
	ADDWF SYS_TMP8,F
	INCF SYS_TMP4,F	; next adress

	MOVLW 4	; at most four writes
	MOVWF SYS_TMP7
WRITE_EE1_LABEL1
	BCF FSR,5	; Bank 0
	MOVF VB,W
	BSF FSR,5	; Bank 1
	MOVWF SYS_TMP5
	CALL EEEXT_WRITE
	BSF FSR,5	; Bank 1
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	CALL EEEXT_READ
	BSF FSR,5	; Bank 1
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	BCF FSR,5	; Bank 0
	MOVF VB,W	; verify
	BSF FSR,5	; Bank 1
	SUBWF SYS_TMP5,W
	BTFSC STATUS,ZERO
	GOTO WRITE_EE1_OK1
	DECFSZ SYS_TMP7,F
	GOTO WRITE_EE1_LABEL1
WRITE_EE1_OK1
	BCF FSR,5	; Bank 0
	MOVF VB,W
	BSF FSR,5	; Bank 1
	ADDWF SYS_TMP8,F
	INCF SYS_TMP4,F	; next adress

	CLRF SYS_TMP4
	MOVF SYS_TMP8,W	; write checksum
	MOVWF SYS_TMP5
	CALL EEEXT_WRITE

	RETURN

;***************************************************
; EE-Modul -> EE1
;***************************************************

READ_EE1
	MOVLW 4	; set Busadress
	BSF FSR,5	; Bank 1
	MOVWF SYS_TMP6

	MOVLW 1
	MOVWF SYS_TMP4
	MOVLW 2	; counter
	MOVWF SYS_TMP7
	MOVLW 165	; checksum start
	MOVWF SYS_TMP8
READ_EE1CHECK
	CALL EEEXT_READ
	BSF FSR,5	; Bank 1
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	INCF SYS_TMP4,F
	MOVF SYS_TMP5,W
	ADDWF SYS_TMP8,F
	DECFSZ SYS_TMP7,F
	GOTO READ_EE1CHECK

	CLRF SYS_TMP4
	CALL EEEXT_READ
	BSF FSR,5	; Bank 1
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	SUBWF SYS_TMP8,W
	BTFSS STATUS,ZERO
	RETURN	; error

	MOVLW 1
	MOVWF SYS_TMP4

	CALL EEEXT_READ
	BSF FSR,5	; Bank 1
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	BCF FSR,5	; Bank 0
	MOVWF A
	BSF FSR,5	; Bank 1
	INCF SYS_TMP4,F	; next adress

	CALL EEEXT_READ
	BSF FSR,5	; Bank 1
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	BCF FSR,5	; Bank 0
	MOVWF VB
	BSF FSR,5	; Bank 1
	INCF SYS_TMP4,F	; next adress

	RETURN


;****************************************
;Initialisierung
;****************************************

