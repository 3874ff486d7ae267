; Subroutines
;****************************************

;*************************

EEEXT_WRITE
	MOVLW 0	; at most 256 tries
	MOVWF SYS_TMP9
EEEXT_WRITE_AGAIN
	MOVLW B'00000000'
	GOTO EEEXT0

;*************************

EEEXT_READ
	MOVLW 0	; at most 256 tries
	MOVWF SYS_TMP9
EEEXT_READ_AGAIN
	MOVLW B'00010011'

EEEXT0
	MOVWF SYS_TMP3	; step
	MOVLW B'10100000'	; write control
	IORWF SYS_TMP6,W	; slave adress

;************************** Byte out *****************************

EEEXT_OUTBYTE
	MOVWF SYS_TMP2
	MOVLW 8
	MOVWF SYS_TMP1

;************************** Start *****************************
	; SDA low

	BCF STATUS,RP0	; Bank 0
	BCF PORTA,0
	BSF STATUS,RP0	; Bank 1
	BCF TRISA,0
; Delay 4µ
	GOTO $+1
	GOTO $+1
EEEXT_OB1
	; SCL low

	BCF STATUS,RP0	; Bank 0
	BCF PORTA,1
	BSF STATUS,RP0	; Bank 1
	BCF TRISA,1
	RLF SYS_TMP2,F
	BTFSS STATUS,CARRY
	GOTO EEEXT_OB0
	; SDA high

	BSF TRISA,0
	GOTO EEEXT_OB2
EEEXT_OB0
	; SDA low

	BCF STATUS,RP0	; Bank 0
	BCF PORTA,0
	BSF STATUS,RP0	; Bank 1
	BCF TRISA,0
EEEXT_OB2
; Delay 2µ
	GOTO $+1
	; SCL high

	BSF STATUS,RP0	; Bank 1
	BSF TRISA,1
; Delay 4µ
	GOTO $+1
	GOTO $+1
	DECFSZ SYS_TMP1,F
	GOTO EEEXT_OB1

;*********  Acknowledge Check ************
	; SCL low

	BCF STATUS,RP0	; Bank 0
	BCF PORTA,1
	BSF STATUS,RP0	; Bank 1
	BCF TRISA,1
	; SDA high

	BSF TRISA,0
; Delay 3µ
	GOTO $+1
	NOP
	; SCL high

	BSF TRISA,1
; Delay 3µ
	GOTO $+1
	NOP
	BCF STATUS,RP0	; Bank 0
	BTFSS PORTA,0	; SDA
	GOTO EEEXTACK
	BSF SYS_TMP3,7	; no acknowledge
EEEXTACK
	; SCL low

	BCF STATUS,RP0	; Bank 0
	BCF PORTA,1
	BSF STATUS,RP0	; Bank 1
	BCF TRISA,1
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
	INCF SYS_TMP3,F	; increment offset
	MOVF SYS_TMP4,W	; contains adress
	GOTO EEEXT_OUTBYTE

; Send data
EEEXT_WRDATA
	INCF SYS_TMP3,F	; increment offset
	MOVF SYS_TMP5,W	; contains data
	GOTO EEEXT_OUTBYTE

; Init Read: stop, then a start with the read control byte
EEEXT_INITREAD
	; SDA low

	BCF STATUS,RP0	; Bank 0
	BCF PORTA,0
	BSF STATUS,RP0	; Bank 1
	BCF TRISA,0
; Delay 4µ
	GOTO $+1
	GOTO $+1
	; SCL high

	BSF TRISA,1
; Delay 4µ
	GOTO $+1
	GOTO $+1
	; SDA high

	BSF TRISA,0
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

	BSF STATUS,RP0	; Bank 1
	BSF TRISA,0
	MOVLW 8	; set counter
	MOVWF SYS_TMP1
EEEXT_RD0
	; SCL high

	BSF STATUS,RP0	; Bank 1
	BSF TRISA,1
; Delay 4µ
	GOTO $+1
	GOTO $+1
	BCF STATUS,CARRY
	BCF STATUS,RP0	; Bank 0
	BTFSC PORTA,0	; SDA
	BSF STATUS,CARRY
	RLF SYS_TMP5,F
	; SCL low

	BCF PORTA,1
	BSF STATUS,RP0	; Bank 1
	BCF TRISA,1
; Delay 2µ
	GOTO $+1
	DECFSZ SYS_TMP1,F
	GOTO EEEXT_RD0
; no acknowledge after the byte
	; SDA high

	BSF TRISA,0
	; SCL high

	BSF TRISA,1
; Delay 3µ
	GOTO $+1
	NOP
	; SCL low

	BCF STATUS,RP0	; Bank 0
	BCF PORTA,1
	BSF STATUS,RP0	; Bank 1
	BCF TRISA,1

;*************  Generate a STOP bit and RETURN  ***********
EEEXT_STOP
	; SDA low

	BCF STATUS,RP0	; Bank 0
	BCF PORTA,0
	BSF STATUS,RP0	; Bank 1
	BCF TRISA,0
; Delay 4µ
	GOTO $+1
	GOTO $+1
	; SCL high

	BSF TRISA,1
; Delay 4µ
	GOTO $+1
	GOTO $+1
	; SDA high

	BSF TRISA,0
; Delay 4µ
	GOTO $+1
	GOTO $+1
	BTFSS SYS_TMP3,7
	RETURN
	DECFSZ SYS_TMP9,F	; again
	GOTO EEEXT_AGAIN
	RETURN	; given up: SYS_TMP3,7 stays set
EEEXT_AGAIN
	BTFSC SYS_TMP3,4
	GOTO EEEXT_READ_AGAIN
	GOTO EEEXT_WRITE_AGAIN

;***************************************************
; EE-Modul -> EE1
;***************************************************

WRITE_EE1
	MOVLW 6	; set Busadress
	MOVWF SYS_TMP6

	MOVLW 1
	MOVWF SYS_TMP4
	MOVLW 165	; checksum start
	MOVWF SYS_TMP8

	MOVLW 4	; at most four writes
	MOVWF SYS_TMP7
WRITE_EE1_LABEL0
	MOVF A,W
	MOVWF SYS_TMP5
	CALL EEEXT_WRITE
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF A,W	; verify
	SUBWF SYS_TMP5,W
	BTFSC STATUS,ZERO
	GOTO WRITE_EE1_OK0
	DECFSZ SYS_TMP7,F
	GOTO WRITE_EE1_LABEL0
WRITE_EE1_OK0
	MOVF A,W
	ADDWF SYS_TMP8,F
	INCF SYS_TMP4,F	; next adress

	MOVLW 4	; at most four writes
	MOVWF SYS_TMP7
WRITE_EE1_LABEL1
	MOVF VB,W
	MOVWF SYS_TMP5
	CALL EEEXT_WRITE
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF VB,W	; verify
	SUBWF SYS_TMP5,W
	BTFSC STATUS,ZERO
	GOTO WRITE_EE1_OK1
	DECFSZ SYS_TMP7,F
	GOTO WRITE_EE1_LABEL1
WRITE_EE1_OK1
	MOVF VB,W
	ADDWF SYS_TMP8,F
	INCF SYS_TMP4,F	; next adress

	MOVLW 4	; at most four writes
	MOVWF SYS_TMP7
WRITE_EE1_LABEL2
	MOVF VC,W
	MOVWF SYS_TMP5
	CALL EEEXT_WRITE
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF VC,W	; verify
	SUBWF SYS_TMP5,W
	BTFSC STATUS,ZERO
	GOTO WRITE_EE1_OK2
	DECFSZ SYS_TMP7,F
	GOTO WRITE_EE1_LABEL2
WRITE_EE1_OK2
	MOVF VC,W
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
	MOVLW 6	; set Busadress
	MOVWF SYS_TMP6

	MOVLW 1
	MOVWF SYS_TMP4
	MOVLW 3	; counter
	MOVWF SYS_TMP7
	MOVLW 165	; checksum start
	MOVWF SYS_TMP8
READ_EE1CHECK
	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	INCF SYS_TMP4,F
	MOVF SYS_TMP5,W
	ADDWF SYS_TMP8,F
	DECFSZ SYS_TMP7,F
	GOTO READ_EE1CHECK

	CLRF SYS_TMP4
	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	SUBWF SYS_TMP8,W
	BTFSS STATUS,ZERO
	RETURN	; error

	MOVLW 1
	MOVWF SYS_TMP4

	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	MOVWF A
	INCF SYS_TMP4,F	; next adress

	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	MOVWF VB
	INCF SYS_TMP4,F	; next adress

	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	MOVWF VC
	INCF SYS_TMP4,F	; next adress

	RETURN

;***************************************************
; EE-Modul -> EE2
;***************************************************

WRITE_EE2
	CLRF SYS_TMP6	; set Busadress

	MOVLW 4
	MOVWF SYS_TMP4

WRITE_EE2_LABEL0
	MOVF VD,W
	MOVWF SYS_TMP5
	CALL EEEXT_WRITE
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	INCF SYS_TMP4,F	; next adress

	RETURN

;***************************************************
; EE-Modul -> EE2
;***************************************************

READ_EE2
	CLRF SYS_TMP6	; set Busadress

	MOVLW 4
	MOVWF SYS_TMP4

	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	MOVWF VD
	INCF SYS_TMP4,F	; next adress

	RETURN

;***************************************************
; EE-Modul -> EE3
;***************************************************

WRITE_EE3
	MOVLW 2	; set Busadress
	MOVWF SYS_TMP6

	MOVLW 6
	MOVWF SYS_TMP4
	MOVLW 165	; checksum start
	MOVWF SYS_TMP8

WRITE_EE3_LABEL0
	MOVF VE,W
	MOVWF SYS_TMP5
	CALL EEEXT_WRITE
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF VE,W
	ADDWF SYS_TMP8,F
	INCF SYS_TMP4,F	; next adress

WRITE_EE3_LABEL1
	MOVF VG,W
	MOVWF SYS_TMP5
	CALL EEEXT_WRITE
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF VG,W
	ADDWF SYS_TMP8,F
	INCF SYS_TMP4,F	; next adress

	MOVLW 5
	MOVWF SYS_TMP4
	MOVF SYS_TMP8,W	; write checksum
	MOVWF SYS_TMP5
	CALL EEEXT_WRITE

	RETURN

;***************************************************
; EE-Modul -> EE3
;***************************************************

READ_EE3
	MOVLW 2	; set Busadress
	MOVWF SYS_TMP6

	MOVLW 6
	MOVWF SYS_TMP4
	MOVLW 2	; counter
	MOVWF SYS_TMP7
	MOVLW 165	; checksum start
	MOVWF SYS_TMP8
READ_EE3CHECK
	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	INCF SYS_TMP4,F
	MOVF SYS_TMP5,W
	ADDWF SYS_TMP8,F
	DECFSZ SYS_TMP7,F
	GOTO READ_EE3CHECK

	MOVLW 5
	MOVWF SYS_TMP4
	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	SUBWF SYS_TMP8,W
	BTFSS STATUS,ZERO
	RETURN	; error

	MOVLW 6
	MOVWF SYS_TMP4

	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	MOVWF VE
	INCF SYS_TMP4,F	; next adress

	CALL EEEXT_READ
	BTFSC SYS_TMP3,7	; no answer
	RETURN
	MOVF SYS_TMP5,W
	MOVWF VG
	INCF SYS_TMP4,F	; next adress

	RETURN


;****************************************
;Initialisierung
;****************************************

